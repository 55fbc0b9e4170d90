#include "platform/base/RunLoop.h"

#include <chrono>
#include <limits>

namespace base {

namespace {
std::mutex& mainMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<RunLoop>& mainSlot() {
    static std::shared_ptr<RunLoop> loop;
    return loop;
}
}  // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

std::shared_ptr<RunLoop> RunLoop::mainShared() {
    std::lock_guard lock(mainMutex());
    auto& slot = mainSlot();
    if (!slot) slot = std::make_shared<RunLoop>(std::make_shared<SteadyClock>());
    return slot;
}

RunLoop& RunLoop::main() {
    return *mainShared();
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
    std::lock_guard lock(mainMutex());
    mainSlot() = std::move(loop);
}

void RunLoop::post(Task task) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
        wake = wakeUp_;
    }
    posted_.notify_all();
    if (wake) wake();
}

RunLoop::TimerId RunLoop::schedule(double delay, Task task) {
    std::lock_guard lock(mutex_);
    TimerId id = nextId_++;
    timers_[id] = TimerEntry{clock_->now() + (delay > 0 ? delay : 0), 0, std::move(task)};
    return id;
}

RunLoop::TimerId RunLoop::scheduleRepeating(double interval, Task task) {
    std::lock_guard lock(mutex_);
    TimerId id = nextId_++;
    if (interval <= 0) interval = 1e-3;
    timers_[id] = TimerEntry{clock_->now() + interval, interval, std::move(task)};
    return id;
}

void RunLoop::cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    timers_.erase(id);
}

bool RunLoop::isScheduled(TimerId id) const {
    std::lock_guard lock(mutex_);
    return timers_.count(id) != 0;
}

std::optional<double> RunLoop::nextDeadline() const {
    std::lock_guard lock(mutex_);
    std::optional<double> best;
    for (const auto& [id, t] : timers_)
        if (!best || t.deadline < *best) best = t.deadline;
    return best;
}

bool RunLoop::hasPendingPosts() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

void RunLoop::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

void RunLoop::setNestedWait(NestedWait wait) {
    std::lock_guard lock(mutex_);
    nestedWait_ = std::move(wait);
}

int RunLoop::runPosted() {
    // Only the tasks posted before this turn run now; what they post runs on the next turn.
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    int ran = 0;
    for (auto& task : batch) {
        task();
        ++ran;
    }
    return ran;
}

// Runs the earliest timer whose deadline has come. The task runs outside the lock, and a
// repeating timer is re-armed before it runs, so the task may cancel it.
bool RunLoop::runOneDueTimer(double now) {
    Task task;
    {
        std::lock_guard lock(mutex_);
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.deadline <= now &&
                (best == timers_.end() || it->second.deadline < best->second.deadline))
                best = it;
        if (best == timers_.end()) return false;
        if (best->second.interval > 0) {
            task = best->second.task;
            best->second.deadline += best->second.interval;
            // A repeating timer that fell far behind (a host that slept) skips the missed ticks.
            if (best->second.deadline <= now && !clock_->isVirtual())
                best->second.deadline = now + best->second.interval;
        } else {
            task = std::move(best->second.task);
            timers_.erase(best);
        }
    }
    task();
    return true;
}

int RunLoop::runPending() {
    int ran = runPosted();
    const double now = clock_->now();
    // Timers that come due while these run (a zero delay) wait for the next turn.
    while (runOneDueTimer(now)) ++ran;
    ran += runPosted();
    return ran;
}

void RunLoop::advance(double seconds) {
    auto* virtualClock = dynamic_cast<VirtualClock*>(clock_.get());
    const double target = clock_->now() + seconds;
    runPosted();
    if (!virtualClock) {
        runPending();
        return;
    }
    for (;;) {
        auto next = nextDeadline();
        if (!next || *next > target) break;
        if (*next > virtualClock->now()) virtualClock->set(*next);
        runOneDueTimer(virtualClock->now());
        runPosted();
    }
    virtualClock->set(target);
    runPending();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    NestedWait nested;
    {
        std::lock_guard lock(mutex_);
        nested = nestedWait_;
    }
    if (nested) return nested(done, timeoutSeconds);
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() +
                        duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    for (;;) {
        runPending();
        if (done()) return true;
        if (steady_clock::now() >= giveUp) return false;
        std::unique_lock lock(mutex_);
        if (!queue_.empty()) continue;
        auto wakeAt = giveUp;
        if (!clock_->isVirtual()) {
            double earliest = std::numeric_limits<double>::infinity();
            for (const auto& [id, t] : timers_) earliest = std::min(earliest, t.deadline);
            if (earliest != std::numeric_limits<double>::infinity()) {
                auto untilTimer = steady_clock::now() +
                                  duration_cast<steady_clock::duration>(
                                      duration<double>(std::max(0.0, earliest - clock_->now())));
                wakeAt = std::min(wakeAt, untilTimer);
            }
        }
        posted_.wait_until(lock, wakeAt, [this] { return !queue_.empty(); });
    }
}

}  // namespace base
