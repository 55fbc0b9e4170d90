#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace hosttest {

// The scale the host's tests draw their windows and pictures at.
constexpr double kScale = 2;

// How long a wait may take at most. A ceiling only: a wait ends as soon as its condition holds.
// The web engine starts its own processes, which take their time on a loaded machine.
constexpr int kWaitCeilingMs = 60000;

// Lets Qt (and the web engine's processes) work until `done` holds or the time is up. Runs a
// real event loop, so Qt sleeps between events as it does in the app.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = kWaitCeilingMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Lets Qt run everything queued until now (the window's refresh after a change to the tree, the
// app's posts that the run loop's driver queued, what an input event queued): Qt runs queued
// calls in the order they were queued. A check that something did not happen waits for this,
// not for a pause.
inline bool runQueued() {
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return waitFor([&] { return *reached; });
}

// The app's log lines, from any thread, while this lives (instead of stderr).
class LogCapture {
  public:
    LogCapture() {
        base::Log::setSink([state = state_](const std::string& line) {
            std::lock_guard lock(state->mutex);
            state->lines.push_back(line);
        });
    }
    ~LogCapture() { base::Log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const {
        std::lock_guard lock(state_->mutex);
        for (const auto& line : state_->lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

  private:
    struct State {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace hosttest
