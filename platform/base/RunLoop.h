#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/base/Clock.h"

namespace base {

// The one main run loop. Everything that touches app state runs here: posted tasks, timers,
// delayed calls, animations. Worker threads (HTTP, downloads) hand results over with post(),
// the only operation that is safe from any thread.
class RunLoop {
  public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    explicit RunLoop(std::shared_ptr<Clock> clock);

    // The app-wide main loop. Created on first use over the steady clock unless a test or the
    // host installed one before.
    static RunLoop& main();
    static std::shared_ptr<RunLoop> mainShared();
    static void setMain(std::shared_ptr<RunLoop> loop);

    Clock& clock() const { return *clock_; }
    double now() const { return clock_->now(); }

    // Thread-safe: queue a task for the next turn of the loop.
    void post(Task task);

    // Main thread only. The first run comes `delay` seconds from now; a repeating timer then
    // runs every `interval` seconds after its previous deadline.
    TimerId schedule(double delay, Task task);
    TimerId scheduleRepeating(double interval, Task task);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;

    // Runs the posted tasks and the timers that are due now; returns how many ran.
    int runPending();

    // Virtual clock only: moves time forward by `seconds`, running every timer at its own
    // deadline in deadline order, and the posted tasks between them.
    void advance(double seconds);

    // Turns the loop until `done` holds or `timeoutSeconds` of real time passed; gives whether
    // `done` held. Used where an answer must be awaited (a page's confirm(), tests waiting for a
    // worker thread). With a virtual clock it never moves time: it only waits for posts.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10.0);

    // The earliest timer deadline, for a host that sleeps between turns.
    std::optional<double> nextDeadline() const;
    bool hasPendingPosts() const;

    // Called (from any thread) whenever a task is posted, so a host can wake its event loop.
    void setWakeUp(std::function<void()> wakeUp);

    // A host whose own event loop must keep turning while the app waits (the user has to be
    // able to tap the alert that answers a page's confirm()) does the waiting of runUntil itself.
    using NestedWait =
        std::function<bool(const std::function<bool()>& done, double timeoutSeconds)>;
    void setNestedWait(NestedWait wait);

  private:
    struct TimerEntry {
        double deadline;
        double interval;  // 0 for one-shot
        Task task;
    };

    bool runOneDueTimer(double now);
    int runPosted();

    std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Task> queue_;
    std::map<TimerId, TimerEntry> timers_;
    TimerId nextId_ = 1;
    std::uint64_t sequence_ = 0;
    std::function<void()> wakeUp_;
    NestedWait nestedWait_;
};

}  // namespace base
