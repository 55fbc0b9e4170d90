/*
 * Holds one process-wide on/off flag and tells a single observer when it flips. Setting the value
 * it already has calls nobody, and a newly set observer is not told the current state.
 */
#include "platform/base/NetworkActivity.h"

#include <atomic>
#include <mutex>

namespace base {

namespace {
std::atomic<bool> visibleFlag{false};
std::mutex observerMutex;
std::function<void(bool)>& observerSlot() {
    static std::function<void(bool)> observer;
    return observer;
}
}  // namespace

void NetworkActivity::setVisible(bool visible) {
    if (visibleFlag.exchange(visible) == visible) return;
    // Copied under the lock but called after it, so the observer may itself call setObserver
    // without deadlock.
    std::function<void(bool)> observer;
    {
        std::lock_guard lock(observerMutex);
        observer = observerSlot();
    }
    if (observer) observer(visible);
}

bool NetworkActivity::isVisible() {
    return visibleFlag.load();
}

void NetworkActivity::setObserver(std::function<void(bool)> observer) {
    std::lock_guard lock(observerMutex);
    observerSlot() = std::move(observer);
}

}  // namespace base
