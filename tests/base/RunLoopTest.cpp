/*
 * Checks the run loop and its timers: timed actions, tasks posted from other threads, waits with a
 * condition, quitting, and handlers for file descriptors. The fixture gives each test a new loop
 * on a virtual clock and makes it the main loop, so timer tests move time with advance instead of
 * sleeping. Waits that involve other threads go through runUntil, which returns whether its
 * condition came true.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
    // This takes the clock to 6.1, yet the recorded ticks are 2, 4 and 6: each action must see the
    // clock at its own deadline, not at the end of the advance.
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
    // The action refers to itself by reference, so it must outlive its runs. It restarts the timer
    // after runs one and two and not after run three, which leaves the timer stopped.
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
    // A deadline equal to the new time counts as due, so the action at 3 runs as well.
    loop->advance(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, PostsFromWorkerThreadsRunOnTheLoop) {
    int sum = 0;
    std::vector<std::thread> workers;
    // Each worker copies its i, while sum is changed only by the posted tasks on the loop's thread
    // and so needs no lock.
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

// The program is ending: the wait under way gives up, and so does every later one. A watchdog
// thread ends the waits long after, so that one that ignores the quit fails instead of hanging.
TEST_F(RunLoopTest, QuittingEndsTheWaitAndEveryLaterOne) {
    std::mutex mutex;
    std::condition_variable testOver;
    bool over = false;
    std::atomic<bool> gaveUp{false};
    std::thread watchdog([&] {
        // This waits in real time, whatever the virtual clock says. It returns false only if 20
        // seconds pass with the test still unfinished; the post then makes the condition true, and
        // the EXPECT_FALSE under way fails.
        std::unique_lock lock(mutex);
        if (!testOver.wait_for(lock, std::chrono::seconds(20), [&] { return over; }))
            loop->post([&] { gaveUp = true; });
    });
    loop->post([&] { loop->quit(); });
    EXPECT_FALSE(loop->runUntil([&] { return gaveUp.load(); }, 600));
    EXPECT_FALSE(loop->runUntil([&] { return gaveUp.load(); }, 600));
    EXPECT_TRUE(loop->isQuitting());
    {
        // The flag is set under the mutex so that the watchdog cannot miss it between checking it
        // and going to sleep.
        std::lock_guard lock(mutex);
        over = true;
    }
    testOver.notify_one();
    watchdog.join();
    loop->runPending();
}

// A worker's post wakes a loop asleep in its wait (it may come before or during the sleep).
TEST_F(RunLoopTest, APostWakesTheLoopWhileItWaits) {
    bool ran = false;
    std::thread worker([&] { loop->post([&] { ran = true; }); });
    EXPECT_TRUE(loop->runUntil([&] { return ran; }, 5));
    worker.join();
}

TEST_F(RunLoopTest, AWatchedDescriptorRunsItsHandlerWhileReadyUntilUnwatched) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::vector<unsigned> calls;
    const auto id = loop->watch(ends[0], base::RunLoop::kReadable,
                                [&](unsigned ready) { calls.push_back(ready); });
    EXPECT_EQ(loop->watched().size(), 1u);
    loop->runPending();
    EXPECT_TRUE(calls.empty());  // nothing to read yet

    std::thread writer([&] { EXPECT_EQ(::write(ends[1], "x", 1), 1); });
    EXPECT_TRUE(loop->runUntil([&] { return !calls.empty(); }, 5));
    writer.join();
    EXPECT_EQ(calls.front(), base::RunLoop::kReadable);
    // The byte is still unread, so later checks count from here rather than assume a single call
    // so far.
    const auto before = calls.size();
    loop->runPostedAndDue();  // a turn that does not look at the descriptors (a host's timer)
    EXPECT_EQ(calls.size(), before);
    loop->runPending();  // still readable: the handler runs again
    EXPECT_EQ(calls.size(), before + 1);
    char byte;
    EXPECT_EQ(::read(ends[0], &byte, 1), 1);
    loop->runPending();  // read out: no more
    EXPECT_EQ(calls.size(), before + 1);

    // The pipe is readable again before the watch ends, so silence afterwards comes from unwatch
    // and not from a lack of data.
    EXPECT_EQ(::write(ends[1], "y", 1), 1);
    const auto version = loop->watchesVersion();
    loop->unwatch(id);
    EXPECT_NE(loop->watchesVersion(), version);
    EXPECT_TRUE(loop->watched().empty());
    EXPECT_FALSE(loop->runUntil([&] { return calls.size() > before + 1; }, 0.05));
    ::close(ends[0]);
    ::close(ends[1]);
}

// A handler may end another watch that was ready in the same turn: that one's handler is not run.
TEST_F(RunLoopTest, AWatchEndedByAnEarlierHandlerIsNotRun) {
    int first[2], second[2];
    ASSERT_EQ(::pipe(first), 0);
    ASSERT_EQ(::pipe(second), 0);
    ASSERT_EQ(::write(first[1], "x", 1), 1);
    ASSERT_EQ(::write(second[1], "x", 1), 1);
    int ran = 0;
    // Both ids exist before the handlers that refer to them, and are set by the time the loop runs
    // those handlers.
    base::RunLoop::WatchId a = 0, b = 0;
    a = loop->watch(first[0], base::RunLoop::kReadable, [&](unsigned) {
        ++ran;
        loop->unwatch(a);
        loop->unwatch(b);
    });
    b = loop->watch(second[0], base::RunLoop::kReadable, [&](unsigned) {
        ++ran;
        loop->unwatch(a);
        loop->unwatch(b);
    });
    // Both pipes are ready, and whichever handler runs first ends both watches, so the count is 1
    // in either order.
    loop->runPending();
    EXPECT_EQ(ran, 1);
    for (int fd : {first[0], first[1], second[0], second[1]}) ::close(fd);
}

}  // namespace
