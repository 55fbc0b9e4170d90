#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/Clock.h"

struct pollfd;

namespace base {

// The one main run loop. Everything that touches app state runs here: posted tasks, timers,
// delayed calls, animations, and the handlers of the file descriptors it watches (the HTTP
// client's sockets), so that network answers are taken in without a thread in between. Worker
// threads (downloads, push) hand results over with post(), the only operation that is safe from
// any thread.
class RunLoop {
  public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using WatchId = std::uint64_t;
    enum Ready : unsigned { kReadable = 1, kWritable = 2 };
    using WatchHandler = std::function<void(unsigned ready)>;

    explicit RunLoop(std::shared_ptr<Clock> clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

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

    // Main thread. While the loop waits it also watches `fd`; whenever the descriptor is ready
    // for one of `events` (kReadable, kWritable), `handler` runs in a turn of the loop with what
    // it is ready for, again on every turn while it stays so. The descriptor stays the caller's.
    WatchId watch(int fd, unsigned events, WatchHandler handler);
    void unwatch(WatchId id);

    // Runs the posted tasks, the timers that are due now and the handlers of the watched
    // descriptors that are ready now; returns how many ran.
    int runPending();
    // The same without looking at the descriptors: for a turn that knows none is ready (a host
    // whose own event loop watches them calls runPending when one is).
    int runPostedAndDue();

    // Virtual clock only: moves time forward by `seconds`, running every timer at its own
    // deadline in deadline order, and the posted tasks between them.
    void advance(double seconds);

    // Turns the loop until `done` holds or `timeoutSeconds` of real time passed; gives whether
    // `done` held. Used where an answer must be awaited (a page's confirm(), tests waiting for a
    // worker thread). With a virtual clock it never moves time: it only waits for posts.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10.0);

    // Main thread. The program is ending: a nested wait gives up at once, and so does every
    // later one, so that no wait for an answer holds the program back.
    void quit() { quitting_ = true; }
    bool isQuitting() const { return quitting_; }

    // The earliest timer deadline, for a host that sleeps between turns.
    std::optional<double> nextDeadline() const;
    bool hasPendingPosts() const;

    // Called (from any thread) whenever a task is posted, so a host can wake its event loop.
    void setWakeUp(std::function<void()> wakeUp);

    // For a host that sleeps in an event loop of its own: the watched descriptors, to wake it
    // when one is ready (a turn then runs its handler), and a number that changes whenever the
    // watches do.
    struct Watched {
        int fd;
        unsigned events;
    };
    std::vector<Watched> watched() const;
    std::uint64_t watchesVersion() const;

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

    struct WatchEntry {
        int fd;
        unsigned events;
        std::shared_ptr<WatchHandler> handler;
    };

    bool runOneDueTimer(double now);
    int runDueTimers();
    int runPosted();
    // Sleeps until a post, a watched descriptor or `timeoutSeconds` of real time (0: only
    // looks), then runs the handlers of the ready descriptors; returns how many ran.
    int waitForEvents(double timeoutSeconds);

    struct PollBuffer {
        std::vector<pollfd> fds;
        std::vector<WatchId> ids;
    };

    std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<PollBuffer>>
        pollBuffers_;  // by depth of waitForEvents; main thread
    std::size_t pollDepth_ = 0;
    int wakeFd_ = -1;  // an eventfd that a post writes to while the loop sleeps in poll
    bool sleeping_ = false;
    std::vector<Task> queue_;
    std::map<WatchId, WatchEntry> watches_;
    WatchId nextWatchId_ = 1;
    std::uint64_t watchesVersion_ = 0;
    std::map<TimerId, TimerEntry> timers_;
    TimerId nextId_ = 1;
    std::uint64_t sequence_ = 0;
    std::function<void()> wakeUp_;
    NestedWait nestedWait_;
    bool quitting_ = false;
};

}  // namespace base
