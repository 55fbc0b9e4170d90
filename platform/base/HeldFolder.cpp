/*
 * Keeps an open folder descriptor in a shared, reference-counted handle, so that later work goes
 * through the descriptor and not through the path. The opening functions return a HeldFolder even
 * on failure, with descriptor -1 and the reason in the handle; a default-made one has no handle at
 * all, which the accessors check for.
 */
#include "platform/base/HeldFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace base {

// Not copyable, since a second copy would close the same descriptor twice. Comparing HeldFolders
// compares handles, so two separate openings of one folder are unequal.
struct HeldFolder::Handle {
    int descriptor = -1;
    std::filesystem::path path;
    std::string problem;

    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

namespace {

std::string describe(int error) {
    return error == ENOTDIR ? std::string("is no folder")
                            : std::string("cannot be opened: ") + std::strerror(error);
}

}  // namespace

HeldFolder HeldFolder::open(const std::filesystem::path& path) {
    auto handle = std::make_shared<Handle>();
    handle->path = path;
    // O_NONBLOCK keeps a planted FIFO from holding the start; O_DIRECTORY refuses it anyway.
    handle->descriptor =
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // errno is read before another call can overwrite it.
    if (handle->descriptor < 0) handle->problem = describe(errno);
    return HeldFolder(std::move(handle));
}

HeldFolder HeldFolder::openFolderOf(const std::filesystem::path& file) {
    return open(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
}

HeldFolder HeldFolder::duplicate(int descriptor, const std::filesystem::path& path) {
    auto handle = std::make_shared<Handle>();
    handle->path = path;
    handle->descriptor = descriptor >= 0 ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1;
    // A negative descriptor made no system call, so errno would be stale.
    if (handle->descriptor < 0) handle->problem = describe(descriptor >= 0 ? errno : EBADF);
    return HeldFolder(std::move(handle));
}

int HeldFolder::descriptor() const {
    return handle_ ? handle_->descriptor : -1;
}

std::filesystem::path HeldFolder::path() const {
    return handle_ ? handle_->path : std::filesystem::path();
}

std::string HeldFolder::problem() const {
    if (!handle_) return "was not given";
    return handle_->problem;
}

bool HeldFolder::contains(const std::string& name) const {
    struct stat info {};
    // Not following links makes a dangling link count as present.
    return isOpen() && ::fstatat(descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace base
