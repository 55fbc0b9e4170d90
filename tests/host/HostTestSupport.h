#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>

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

}  // namespace hosttest
