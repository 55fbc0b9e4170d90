#include "host/RunLoopDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <optional>
#include <thread>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "src/common/WebViewJavaScriptAlert.h"
#include "tests/host/HostTestSupport.h"

namespace {

class RunLoopDriverTest : public ::testing::Test {
  protected:
    std::shared_ptr<base::RunLoop> loop_ =
        std::make_shared<base::RunLoop>(std::make_shared<base::SteadyClock>());
    host::RunLoopDriver driver_{loop_};
};

TEST_F(RunLoopDriverTest, TimersRunInOrderFromQtsLoop) {
    std::vector<int> ran;
    loop_->schedule(0.06, [&] { ran.push_back(2); });
    loop_->schedule(0.02, [&] { ran.push_back(1); });
    ASSERT_TRUE(hosttest::waitFor([&] { return ran.size() == 2; }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(RunLoopDriverTest, PostFromAWorkerThreadWakesQt) {
    std::atomic<bool> onMain{false};
    const auto mainThread = std::this_thread::get_id();
    std::thread worker(
        [&] { loop_->post([&] { onMain = std::this_thread::get_id() == mainThread; }); });
    worker.join();
    EXPECT_TRUE(hosttest::waitFor([&] { return onMain.load(); }, 5000));
}

// A tap is a Qt event, not a post: what it schedules must still be armed before Qt sleeps.
TEST_F(RunLoopDriverTest, TimerScheduledFromAQtEventIsArmed) {
    bool fired = false;
    loop_->schedule(30.0, [] {});  // a far deadline already armed
    QTimer::singleShot(0, [&] { loop_->schedule(0.02, [&] { fired = true; }); });
    EXPECT_TRUE(hosttest::waitFor([&] { return fired; }, 5000));
}

TEST_F(RunLoopDriverTest, RepeatingTimerKeepsTicking) {
    int ticks = 0;
    loop_->scheduleRepeating(0.01, [&] { ++ticks; });
    EXPECT_TRUE(hosttest::waitFor([&] { return ticks >= 5; }, 5000));
}

// A page's confirm() waits inside a task for an answer that only Qt input can give.
TEST_F(RunLoopDriverTest, NestedWaitKeepsQtTurning) {
    bool answered = false;
    bool waited = false;
    loop_->post([&] {
        QTimer::singleShot(20, [&] { answered = true; });
        waited = loop_->runUntil([&] { return answered; }, 5.0);
    });
    ASSERT_TRUE(hosttest::waitFor([&] { return waited; }, 6000));
}

// The HTTP client's sockets are watched by the loop: under Qt, a ready one turns the loop too.
TEST_F(RunLoopDriverTest, AWatchedDescriptorWakesQtAndRunsItsHandler) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string got;
    base::RunLoop::WatchId id = 0;
    // Watched from a Qt event, as a request sent from a tap is.
    QTimer::singleShot(0, [&] {
        id = loop_->watch(ends[0], base::RunLoop::kReadable, [&](unsigned) {
            char byte = 0;
            if (::read(ends[0], &byte, 1) == 1) got.push_back(byte);
            if (got.size() == 2) loop_->unwatch(id);
        });
    });
    std::thread writer([&] { EXPECT_EQ(::write(ends[1], "ab", 2), 2); });
    writer.join();
    EXPECT_TRUE(hosttest::waitFor([&] { return got == "ab"; }, 5000)) << got;
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(RunLoopDriverTest, NestedWaitGivesUpAtItsTimeout) {
    std::optional<bool> result;
    loop_->post([&] { result = loop_->runUntil([] { return false; }, 0.05); });
    ASSERT_TRUE(hosttest::waitFor([&] { return result.has_value(); }, 5000));
    EXPECT_FALSE(*result);
}

// Quitting while a task waits (a page's confirm()): Qt's loop is told to end while the task is
// still inside the nested wait. The wait must end then, and no later one may hold the program.
class RunLoopDriverQuitTest : public RunLoopDriverTest {
  protected:
    // Runs Qt's main loop as the program does, `quit` ending it from inside `task`'s nested
    // wait; gives whether the loop ended by the quit. A watchdog far past the quit calls `giveUp`,
    // which must end every wait, so that a wait that ignores the quit fails instead of hanging.
    bool quitWhileWaiting(const std::function<void()>& quit, const std::function<void()>& task,
                          const std::function<void()>& giveUp) {
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            watchdogFired = true;
            giveUp();
        });
        watchdog.start(hosttest::kWaitCeilingMs / 3);
        loop_->post([&] {
            QTimer::singleShot(20, qApp, quit);
            task();
        });
        QCoreApplication::exec();
        return !watchdogFired;
    }
};

TEST_F(RunLoopDriverQuitTest, QuittingEndsTheNestedWaitAndEveryLaterOne) {
    bool gaveUp = false;
    std::vector<bool> held;
    EXPECT_TRUE(quitWhileWaiting(
        &QCoreApplication::quit,
        [&] {
            held.push_back(loop_->runUntil([&] { return gaveUp; }, 600));
            // What the task asks after the quit (the page's next confirm()) does not wait either.
            held.push_back(loop_->runUntil([&] { return gaveUp; }, 600));
        },
        [&] { gaveUp = true; }));
    EXPECT_EQ(held, (std::vector<bool>{false, false}));
}

// The app's own wait for the passenger's answer to a page's confirm(): closing the program's
// window answers "no" and takes the question away.
TEST_F(RunLoopDriverQuitTest, ClosingTheWindowDuringAPagesConfirmationAnswersNo) {
    QWidget programWindow;
    programWindow.show();
    base::RunLoop::setMain(loop_);
    ui::Application::sharedApplication().reset();
    auto window = ui::Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto web = ui::WebView::create({0, 0, 375, 600});
    window->addSubview(web);
    std::optional<bool> answer;
    EXPECT_TRUE(quitWhileWaiting(
        [&] { programWindow.close(); },
        [&] { answer = WebViewJavaScriptAlert::runConfirm(*web, "确定取消订单吗？"); },
        [] {
            for (const auto& alert : ui::AlertView::visibleAlerts())
                alert->dismissWithClickedButtonIndex(1, false);
        }));
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    window.reset();
    ui::Application::sharedApplication().reset();
    base::RunLoop::setMain(nullptr);
}

}  // namespace
