/*
 * Drives the sandbox position client on a virtual clock and checks when its fixes arrive. The
 * client delivers through the main run loop, so the fixture installs its own loop first and the
 * tests turn it by hand with runPending() and advance(). Permission requests are checked
 * separately, through a counter shared by the whole process.
 */
#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"
#include "platform/sdk/PositionClientSandbox.h"
#include "platform/sdk/PositionPermission.h"

namespace {

struct Fixes : sdk::PositionClientDelegate {
    std::vector<sdk::PositionFix> fixes;
    void positionClientDidUpdate(sdk::PositionClient&, const sdk::PositionFix& fix) override {
        fixes.push_back(fix);
    }
};

class PositionClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock = std::make_shared<base::VirtualClock>();
        loop = std::make_shared<base::RunLoop>(clock);
        base::RunLoop::setMain(loop);
    }
    std::shared_ptr<base::VirtualClock> clock;
    std::shared_ptr<base::RunLoop> loop;
};

TEST_F(PositionClientTest, EveryStartGivesAFixOnTheMainLoopAndRepeatsFollow) {
    auto client = std::make_shared<sdk::PositionClientSandbox>(sdk::MapCoordinate{30.5, 114.3}, 5);
    auto fixes = std::make_shared<Fixes>();
    client->setDelegate(fixes);
    client->startUpdatingLocation();
    EXPECT_TRUE(fixes->fixes.empty());  // not from inside the call
    loop->runPending();
    ASSERT_EQ(fixes->fixes.size(), 1u);
    EXPECT_EQ(fixes->fixes[0].coordinate, (sdk::MapCoordinate{30.5, 114.3}));
    client->startUpdatingLocation();
    loop->runPending();
    EXPECT_EQ(fixes->fixes.size(), 2u);
    EXPECT_EQ(client->startCount(), 2);
    // With a period of 5, advancing by 10 adds two fixes to the two already there. A timer for
    // each start would have added four.
    loop->advance(10);
    EXPECT_EQ(fixes->fixes.size(), 4u);  // one repeating timer, not one per start
}

TEST_F(PositionClientTest, PermissionRequestsAreCounted) {
    // The counter is static, so requests made by earlier tests would be included without this.
    sdk::PositionPermission::resetForTesting();
    sdk::PositionPermission::requestAlwaysAuthorization();
    sdk::PositionPermission::requestAlwaysAuthorization();
    EXPECT_EQ(sdk::PositionPermission::alwaysRequestCount(), 2);
}

}  // namespace
