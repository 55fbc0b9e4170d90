// The passenger's whole road through the app, headless on the virtual clock against the fake
// back-end, each screen on the way written as a picture (pictures/road/, numbered in road order).
#include <gtest/gtest.h>

#include <filesystem>

#include "host/HostTextMeasurer.h"
#include "host/Screenshot.h"
#include "tests/support/RoadTest.h"

namespace {

class WholeRoadTest : public test::RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
        std::filesystem::remove_all(folder);
        onScreen = [this](const std::string& name) {
            EXPECT_TRUE(host::Screenshot::save(host::Screenshot::render(*window, 2),
                                               folder + "/" + name + ".png"));
        };
    }
    void TearDown() override {
        RoadTest::TearDown();
        ui::TextMeasurer::setCurrent(nullptr);
    }

    const std::string folder = std::string(TAXI_PICTURES_DIR) + "/road";
};

TEST_F(WholeRoadTest, FromTheFirstStartThroughEveryCarAndPaymentToTheTopUp) {
    walkToTheFirstRating({Car::Taxi, false, Pay::Balance});
    if (HasFatalFailure()) return;
    walkTheRest({
        {Car::VIP, true, Pay::Alipay},
        {Car::Taxi, true, Pay::WeChat},
        {Car::VIP, false, Pay::UnionPay},
        {Car::Taxi, false, Pay::Cash},
    });
}

}  // namespace
