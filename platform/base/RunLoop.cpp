#include "platform/base/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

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

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

RunLoop::~RunLoop() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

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
        // Only a loop asleep in poll needs the descriptor written: one write wakes it.
        if (sleeping_) {
            sleeping_ = false;
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        }
    }
    if (wake) wake();
}

RunLoop::WatchId RunLoop::watch(int fd, unsigned events, WatchHandler handler) {
    std::lock_guard lock(mutex_);
    const WatchId id = nextWatchId_++;
    watches_[id] = WatchEntry{fd, events, std::make_shared<WatchHandler>(std::move(handler))};
    ++watchesVersion_;
    return id;
}

void RunLoop::unwatch(WatchId id) {
    std::lock_guard lock(mutex_);
    if (watches_.erase(id)) ++watchesVersion_;
}

std::vector<RunLoop::Watched> RunLoop::watched() const {
    std::lock_guard lock(mutex_);
    std::vector<Watched> out;
    out.reserve(watches_.size());
    for (const auto& [id, w] : watches_) out.push_back({w.fd, w.events});
    return out;
}

std::uint64_t RunLoop::watchesVersion() const {
    std::lock_guard lock(mutex_);
    return watchesVersion_;
}

int RunLoop::waitForEvents(double timeoutSeconds) {
    // A handler may turn the loop again (a nested runUntil): each depth has a buffer of its own,
    // kept from one wait to the next.
    if (pollBuffers_.size() <= pollDepth_) pollBuffers_.push_back(std::make_unique<PollBuffer>());
    auto& fds = pollBuffers_[pollDepth_]->fds;
    auto& ids = pollBuffers_[pollDepth_]->ids;
    fds.clear();
    ids.clear();
    {
        std::lock_guard lock(mutex_);
        if (!queue_.empty()) timeoutSeconds = 0;
        if (watches_.empty() && timeoutSeconds <= 0) return 0;
        fds.push_back({wakeFd_, POLLIN, 0});
        for (const auto& [id, w] : watches_) {
            const short events = static_cast<short>(((w.events & kReadable) ? POLLIN : 0) |
                                                    ((w.events & kWritable) ? POLLOUT : 0));
            fds.push_back({w.fd, events, 0});
            ids.push_back(id);
        }
        sleeping_ = timeoutSeconds > 0;
    }
    timespec wait{};
    if (timeoutSeconds > 0) {
        double whole = 0;
        const double fraction = std::modf(timeoutSeconds, &whole);
        wait.tv_sec = static_cast<time_t>(whole);
        wait.tv_nsec = static_cast<long>(fraction * 1e9);
    }
    const int count = ::ppoll(fds.data(), fds.size(), &wait, nullptr);
    if (timeoutSeconds > 0) {
        std::lock_guard lock(mutex_);
        sleeping_ = false;
    }
    if (count <= 0) return 0;
    if (fds[0].revents) {
        std::uint64_t drained = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd_, &drained, sizeof drained);
    }
    struct Deeper {
        std::size_t& depth;
        explicit Deeper(std::size_t& d) : depth(++d) {}
        ~Deeper() { --depth; }
    } deeper(pollDepth_);
    int ran = 0;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        const short revents = fds[i].revents;
        if (!revents || (revents & POLLNVAL)) continue;
        unsigned ready = 0;
        if (revents & (POLLIN | POLLERR | POLLHUP)) ready |= kReadable;
        if (revents & (POLLOUT | POLLERR | POLLHUP)) ready |= kWritable;
        std::shared_ptr<WatchHandler> handler;
        {
            // A handler that ran before may have ended this watch, or put another in its place.
            std::lock_guard lock(mutex_);
            const auto found = watches_.find(ids[i - 1]);
            if (found == watches_.end() || found->second.fd != fds[i].fd) continue;
            ready &= found->second.events;
            handler = found->second.handler;
        }
        if (!ready) continue;
        (*handler)(ready);
        ++ran;
    }
    return ran;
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
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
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
    ran += runDueTimers();
    ran += waitForEvents(0);
    ran += runPosted();
    return ran;
}

int RunLoop::runPostedAndDue() {
    int ran = runPosted();
    ran += runDueTimers();
    ran += runPosted();
    return ran;
}

int RunLoop::runDueTimers() {
    int ran = 0;
    const double now = clock_->now();
    // Timers that come due while these run (a zero delay) wait for the next turn.
    while (runOneDueTimer(now)) ++ran;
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
    if (quitting_) return done();
    NestedWait nested;
    {
        std::lock_guard lock(mutex_);
        nested = nestedWait_;
    }
    if (nested) return nested(done, timeoutSeconds);
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() +
                        duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    // A turn runs what was posted and the timers that are due; the descriptors are looked at in
    // the wait that ends the turn (at once when something is left to run), so each turn polls
    // them once.
    for (;;) {
        runPostedAndDue();
        if (done()) return true;
        const auto now = steady_clock::now();
        if (now >= giveUp || quitting_) return false;
        double wait = duration<double>(giveUp - now).count();
        if (!clock_->isVirtual())
            if (const auto earliest = nextDeadline())
                wait = std::min(wait, std::max(0.0, *earliest - clock_->now()));
        waitForEvents(wait);
    }
}

}  // namespace base
