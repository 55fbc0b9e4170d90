#pragma once

#include <functional>
#include <memory>

#include "platform/base/Bind.h"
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
    // The same calling the owner's method while the owner lives (see base::bindWeak).
    template <class Owner, class Method>
    void startOneShot(double seconds, Owner&& owner, Method method) {
        startOneShot(seconds, bindWeak(std::forward<Owner>(owner), method));
    }
    template <class Owner, class Method>
    void startRepeating(double interval, Owner&& owner, Method method) {
        startRepeating(interval, bindWeak(std::forward<Owner>(owner), method));
    }
    void stop();
    bool isRunning() const;

  private:
    std::weak_ptr<RunLoop> loop_;
    RunLoop::TimerId id_ = 0;
};

}  // namespace base
