/*
 * Keeps named secrets in a map, with one lock held for each call; setting a name again replaces
 * its value, and removing an absent name still reports success.
 */
#include "platform/base/MemorySecureStore.h"

namespace base {

std::optional<std::string> MemorySecureStore::secret(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = secrets_.find(name);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

bool MemorySecureStore::setSecret(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    secrets_[name] = value;
    return true;
}

bool MemorySecureStore::removeSecret(const std::string& name) {
    std::lock_guard lock(mutex_);
    secrets_.erase(name);
    return true;
}

}  // namespace base
