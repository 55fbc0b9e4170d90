/*
 * Holds the secrets in memory as one JSON object, read once by the constructor and written out
 * whole after a change. Lookups answer from memory, under the same mutex that changes take.
 * Content that cannot be used is set aside and the store starts empty.
 */
#include "platform/base/SecureFileStore.h"

#include <sys/stat.h>

#include "platform/base/Log.h"
#include "platform/base/StoreFile.h"

namespace base {

SecureFileStore::SecureFileStore(HeldFolder folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)) {
    StoreFile::removeStaleTemporaries(folder_, name_);
    auto content = StoreFile::load(folder_, name_);
    if (content.status == StoreFile::Content::Status::Missing) return;
    if (content.status == StoreFile::Content::Status::Read) {
        auto parsed = parseJsonFromOutside(content.text);
        if (parsed.is_object()) {
            secrets_ = std::move(parsed);
            // 077 covers the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves 0
            // and is not touched.
            if ((content.mode & 077) != 0 &&
                ::fchmodat(folder_.descriptor(), name_.c_str(), 0600, 0) == 0)
                log("SecureFileStore: ", (folder_.path() / name_).string(),
                    " was readable by other users; now only yours (0600)");
            return;
        }
        content.problem = "it is not a JSON object within the nesting limit";
    }
    setAsideUnreadable(folder_, name_, content.problem, "SecureFileStore");
    // If the bad file still has its name, saving would replace it and lose its content, so
    // saveLocked() refuses from then on.
    writable_ = !folder_.contains(name_);
}

SecureFileStore::SecureFileStore(const std::filesystem::path& file)
    : SecureFileStore(HeldFolder::openFolderOf(file), file.filename().string()) {}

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
    // Nothing erased means nothing to write, so this succeeds even when the store is not writable.
    if (!secrets_.erase(name)) return true;
    return saveLocked();
}

// Callers must already hold mutex_, which is not recursive.
bool SecureFileStore::saveLocked() {
    if (!writable_) return false;
    return StoreFile::writeAtomically(folder_, name_, jsonText(secrets_, 2), 0600);
}

}  // namespace base
