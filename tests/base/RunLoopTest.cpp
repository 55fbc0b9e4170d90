#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"

namespace {

struct RunLoopTest : ::testing::Test {
    std::shared_ptr<base::VirtualClock> clock = std::make_shared<base::VirtualClock>();
    std::shared_ptr<base::RunLoop> loop = std::make_shared<base::RunLoop>(clock);
    void SetUp() override { base::RunLoop::setMain(loop); }
    void TearDown() override { base::RunLoop::setMain(nullptr); }
};

TEST_F(RunLoopTest, RepeatingTimerFirstTicksOneIntervalAfterStart) {
    base::Timer timer;
    std::vector<double> ticks;
    timer.startRepeating(2.0, [&] { ticks.push_back(clock->now()); });
    loop->advance(1.9);
    EXPECT_TRUE(ticks.empty());
    loop->advance(4.2);
    EXPECT_EQ(ticks, (std::vector<double>{2.0, 4.0, 6.0}));
}

TEST_F(RunLoopTest, DroppingTheOwnerCancelsItsTimer) {
    int fired = 0;
    {
        base::Timer timer;
        timer.startOneShot(1.0, [&] { ++fired; });
    }
    loop->advance(5);
    EXPECT_EQ(fired, 0);
}

TEST_F(RunLoopTest, OneShotMayRestartItselfFromItsAction) {
    base::Timer timer;
    int fired = 0;
    std::function<void()> again = [&] {
        if (++fired < 3) timer.startOneShot(1.0, again);
    };
    timer.startOneShot(1.0, again);
    loop->advance(10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer.isRunning());
}

TEST_F(RunLoopTest, TimersRunInDeadlineOrder) {
    std::vector<int> order;
    loop->schedule(3, [&] { order.push_back(3); });
    loop->schedule(1, [&] { order.push_back(1); });
    loop->schedule(2, [&] { order.push_back(2); });
    loop->advance(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, PostsFromWorkerThreadsRunOnTheLoop) {
    int sum = 0;
    std::vector<std::thread> workers;
    for (int i = 1; i <= 4; ++i)
        workers.emplace_back([&, i] { loop->post([&sum, i] { sum += i; }); });
    for (auto& w : workers) w.join();
    EXPECT_TRUE(loop->runUntil([&] { return sum == 10; }, 5));
}

TEST_F(RunLoopTest, NestedRunUntilServesTasksPostedBeforeIt) {
    bool answered = false;
    loop->post([&] { answered = true; });
    EXPECT_TRUE(loop->runUntil([&] { return answered; }, 1));
}

}  // namespace
