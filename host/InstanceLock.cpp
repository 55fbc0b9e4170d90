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

namespace {

// Whether the folder (a link to one counts: data is often moved so) is this user's and no one
// else may enter it.
bool isPrivate(const std::filesystem::path& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& dataFolder) {
    base::StoreFile::makePrivateFolder(dataFolder);
    const auto file = dataFolder / kFileName;
    // A folder others may enter could hold a lock file of theirs, taken for ever.
    if (!isPrivate(dataFolder)) {
        base::log("InstanceLock: ", dataFolder.string(),
                  " is not this user's alone; no app is started on it");
        return;
    }
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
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
