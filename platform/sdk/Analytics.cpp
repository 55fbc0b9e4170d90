/*
 * Keeps page-view reports in one process-wide list, next to the app key. Begin and end reports
 * both pass through record, and the list is read and emptied under the same mutex.
 */
#include "platform/sdk/Analytics.h"

#include <mutex>

#include "platform/base/Log.h"

namespace sdk {

namespace {
struct State {
    std::mutex mutex;
    std::string appKey;
    std::vector<Analytics::PageEvent> events;
};
// Built on first use, so it is ready even for a call made during static initialisation.
State& state() {
    static State s;
    return s;
}
void record(Analytics::PageEvent::Kind kind, const std::string& name) {
    base::log("analytics: ", kind == Analytics::PageEvent::Kind::Begin ? "begin" : "end",
              " page view \"", name, "\"");
    std::lock_guard lock(state().mutex);
    state().events.push_back({kind, name});
}
}  // namespace

void Analytics::startWithAppkey(const std::string& appKey) {
    std::lock_guard lock(state().mutex);
    state().appKey = appKey;
}

const std::string& Analytics::appKey() {
    return state().appKey;
}

void Analytics::beginLogPageView(const std::string& pageName) {
    record(PageEvent::Kind::Begin, pageName);
}
void Analytics::endLogPageView(const std::string& pageName) {
    record(PageEvent::Kind::End, pageName);
}

// Returns a copy taken under the lock, so the caller can walk it while other threads record.
std::vector<Analytics::PageEvent> Analytics::pageEvents() {
    std::lock_guard lock(state().mutex);
    return state().events;
}

void Analytics::clear() {
    std::lock_guard lock(state().mutex);
    state().events.clear();
}

}  // namespace sdk
