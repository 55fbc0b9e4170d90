#pragma once

#include <atomic>
#include <memory>

namespace base {

// Seconds on a monotonic scale. The app runs on the steady clock; tests inject a VirtualClock
// and move time themselves, so every timer, poll and animation is deterministic.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const { return false; }
};

class SteadyClock final : public Clock {
  public:
    double now() const override;
};

class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double start = 0.0) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isVirtual() const override { return true; }
    void set(double t) { now_.store(t); }

  private:
    std::atomic<double> now_;
};

}  // namespace base
