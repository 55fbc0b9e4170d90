#include "platform/base/SecureFileStore.h"

#include "platform/base/StoreFile.h"

namespace base {

SecureFileStore::SecureFileStore(std::filesystem::path file) : file_(std::move(file)) {
    if (auto content = StoreFile::read(file_)) {
        auto parsed = Json::parse(*content, nullptr, false);
        if (parsed.is_object()) secrets_ = std::move(parsed);
    }
}

std::optional<std::string> SecureFileStore::secret(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = secrets_.find(name);
    if (it == secrets_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool SecureFileStore::setSecret(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    secrets_[name] = value;
    return saveLocked();
}

bool SecureFileStore::removeSecret(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (!secrets_.erase(name)) return true;
    return saveLocked();
}

bool SecureFileStore::saveLocked() {
    return StoreFile::writeAtomically(
        file_, secrets_.dump(2, ' ', false, Json::error_handler_t::replace), 0600);
}

}  // namespace base
