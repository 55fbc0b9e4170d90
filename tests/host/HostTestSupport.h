#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace hosttest {

// Lets Qt (and the web engine's processes) work until `done` holds or the time is up. Runs a
// real event loop, so Qt sleeps between events as it does in the app.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000) {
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

// Lets Qt work for a while, for checks that something did not happen.
inline void settle(int ms = 300) {
    waitFor([] { return false; }, ms);
}

}  // namespace hosttest
