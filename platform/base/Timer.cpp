#include "platform/base/Timer.h"

namespace base {

void Timer::startOneShot(double seconds, std::function<void()> action) {
    stop();
    auto loop = RunLoop::mainShared();
    loop_ = loop;
    // The id is cleared before the action runs, so the action may restart or drop this timer.
    id_ = loop->schedule(seconds, [this, action = std::move(action)] {
        id_ = 0;
        action();
    });
}

void Timer::startRepeating(double interval, std::function<void()> action) {
    stop();
    auto loop = RunLoop::mainShared();
    loop_ = loop;
    id_ = loop->scheduleRepeating(interval, std::move(action));
}

void Timer::stop() {
    if (auto loop = loop_.lock(); loop && id_) loop->cancel(id_);
    id_ = 0;
}

bool Timer::isRunning() const {
    auto loop = loop_.lock();
    return loop && id_ && loop->isScheduled(id_);
}

}  // namespace base
