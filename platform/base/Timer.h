#pragma once

#include <functional>
#include <memory>

#include "platform/base/RunLoop.h"

namespace base {

// A timer owned by the object it calls: destroying the owner (or the Timer) cancels it, so a
// screen that went away is never called by its own timer.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // One-shot: runs once, `seconds` from now.
    void startOneShot(double seconds, std::function<void()> action);
    // Repeating: first run one interval from now, then every interval.
    void startRepeating(double interval, std::function<void()> action);
    void stop();
    bool isRunning() const;

private:
    std::weak_ptr<RunLoop> loop_;
    RunLoop::TimerId id_ = 0;
};

}  // namespace base
