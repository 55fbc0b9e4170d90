/*
 * Keeps a table of observers by id, shared between the center and the tokens it hands out.
 * observe() adds an entry and returns its token, post() calls the entries whose name matches, and
 * removing or destroying the token erases the entry. Tokens hold the table weakly, so one may
 * outlive its center and then simply counts as inactive.
 */
#include "platform/base/NotificationCenter.h"

#include <map>
#include <mutex>
#include <vector>

namespace base {

struct NotificationCenter::Observation::State {
    struct Entry {
        std::string name;
        std::shared_ptr<Observer> observer;
    };
    mutable std::mutex mutex;
    std::map<std::uint64_t, Entry> entries;  // ids grow, so map order is registration order
    // Starts at 1 because an id of 0 marks a token that observes nothing.
    std::uint64_t nextId = 1;
};

NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
    other.id_ = 0;
}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(
    Observation&& other) noexcept {
    if (this != &other) {
        // The registration held so far must go first; once its id is overwritten, nothing could
        // erase that entry.
        remove();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void NotificationCenter::Observation::remove() {
    if (auto state = state_.lock(); state && id_) {
        std::lock_guard lock(state->mutex);
        state->entries.erase(id_);
    }
    state_.reset();
    id_ = 0;
}

bool NotificationCenter::Observation::isActive() const {
    auto state = state_.lock();
    if (!state || !id_) return false;
    std::lock_guard lock(state->mutex);
    return state->entries.count(id_) != 0;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<Observation::State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Observation NotificationCenter::observe(std::string name, Observer observer) {
    std::lock_guard lock(state_->mutex);
    const auto id = state_->nextId++;
    state_->entries[id] = {std::move(name), std::make_shared<Observer>(std::move(observer))};
    return Observation(state_, id);
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<void> object,
                              Json userInfo) {
    // The ids are fixed before the first call, so an observer registered during this post waits
    // for the next one.
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [id, entry] : state_->entries)
            if (entry.name == name) ids.push_back(id);
    }
    const Notification note{name, std::move(object), std::move(userInfo)};
    for (auto id : ids) {
        // Looked up again before each call: an observer removed by an earlier one is skipped.
        std::shared_ptr<Observer> observer;
        {
            // The lock covers only the lookup, since the mutex is not recursive and an observer
            // may observe, remove or post. The shared pointer keeps the function alive even if it
            // removes its own entry while running.
            std::lock_guard lock(state_->mutex);
            auto it = state_->entries.find(id);
            if (it == state_->entries.end()) continue;
            observer = it->second.observer;
        }
        (*observer)(note);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (const auto& [id, entry] : state_->entries)
        if (entry.name == name) ++n;
    return n;
}

}  // namespace base
