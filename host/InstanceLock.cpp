#include "host/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/StoreFile.h"

namespace host {

namespace {

// Why the folder (a link to one counts: data is often moved so) is not this user's alone, or
// nothing when it is.
std::string notPrivate(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return std::string("cannot be made: ") + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return "is no folder";
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) return "is not this user's alone";
    return {};
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& dataFolder) : folder_(dataFolder) {
    tryToTake();
}

bool InstanceLock::takeIfFree() {
    if (state_ == State::HeldElsewhere) tryToTake();
    return state_ == State::Held;
}

void InstanceLock::tryToTake() {
    const std::filesystem::path& dataFolder = folder_;
    state_ = State::Unavailable;
    base::StoreFile::makePrivateFolder(dataFolder);
    const auto file = dataFolder / kFileName;
    // A folder others may enter could hold a lock file of theirs, taken for ever.
    if (const std::string why = notPrivate(dataFolder); !why.empty()) {
        base::log("InstanceLock: the data folder ", dataFolder.string(), " ", why,
                  "; no app is started on it");
        return;
    }
    // Read-only: a lock needs no more, and a file made at an earlier start still opens on a
    // disk that has become read-only since.
    const int fd =
        ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        base::log("InstanceLock: cannot open ", file.string(), " (", std::strerror(errno),
                  "); no app is started on these stores");
        return;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        fd_ = fd;
        state_ = State::Held;
        return;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;
        return;
    }
    base::log("InstanceLock: cannot lock ", file.string(), " (", std::strerror(error),
              "); no app is started on these stores");
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace host
