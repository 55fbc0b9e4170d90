#include "host/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/base/StoreFile.h"

namespace host {

InstanceLock::InstanceLock(const std::filesystem::path& dataFolder) : folder_(dataFolder) {
    open(dataFolder);
    if (fd_ >= 0) tryToTake();
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0 && !keptUntilExit_) ::close(fd_);
}

void InstanceLock::open(const std::filesystem::path& dataFolder) {
    base::StoreFile::makePrivateFolder(dataFolder);
    // The folder itself (a link to one counts: data is often moved so). O_DIRECTORY refuses
    // anything else before it is opened, and O_NONBLOCK keeps even that from waiting.
    const int fd =
        ::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        unavailable(dataFolder.string() +
                    (error == ENOTDIR ? std::string(" is no folder")
                                      : std::string(" cannot be opened: ") + std::strerror(error)));
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        unavailable(dataFolder.string() + " cannot be read: " + std::strerror(errno));
        ::close(fd);
        return;
    }
    // A folder others may enter holds stores they could change, and they could hold its lock
    // for ever.
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        unavailable(dataFolder.string() + " is not this user's alone");
        ::close(fd);
        return;
    }
    fd_ = fd;
    device_ = info.st_dev;
    inode_ = info.st_ino;
}

void InstanceLock::unavailable(const std::string& why) {
    state_ = State::Unavailable;
    problem_ = "the data folder " + why;
    base::logImportant(base::Log::Important::Store, "InstanceLock: ", problem_,
                       "; no app is started on it");
}

bool InstanceLock::takeIfFree() {
    if (state_ == State::HeldElsewhere) tryToTake();
    return state_ == State::Held;
}

void InstanceLock::tryToTake() {
    int locked;
    do {
        locked = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        state_ = State::Held;
        return;
    }
    const int error = errno;
    if (error == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;  // kept open to try again
        return;
    }
    ::close(fd_);
    fd_ = -1;
    device_ = 0;
    inode_ = 0;
    unavailable(folder_.string() + " cannot be locked: " + std::strerror(error));
}

}  // namespace host
