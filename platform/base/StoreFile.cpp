#include "platform/base/StoreFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/base/Log.h"

namespace base {

namespace {

// Closes the descriptor when the read or write is done, whichever way it ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

StoreFile::Content unreadable(std::string problem) {
    StoreFile::Content content;
    content.status = StoreFile::Content::Status::Unreadable;
    content.problem = std::move(problem);
    return content;
}

bool writeAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const auto n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The first free name of "<name><suffix>", "<name><suffix>.1", ... that `take` takes (it gives
// false with errno EEXIST for a name in use, and false with another errno to give up); none when
// none was taken.
template <class Take>
std::optional<std::string> takeFreeName(const std::string& name, const std::string& suffix,
                                        Take take) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto free = name + suffix;
        if (attempt > 0) free += "." + std::to_string(attempt);
        if (take(free)) return free;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Temporaries are "<file>.tmp.<pid>[.<n>]": removeStaleTemporaries knows them by that.
std::string temporarySuffix() {
    return ".tmp." + std::to_string(::getpid());
}

// Freeing a large file's blocks takes tens of milliseconds (a frame of the window or more), so
// the caller does not wait for it. Were the program to end first, the file is a temporary that
// the next start removes.
void removeOnItsOwnThread(const HeldFolder& folder, std::string name) {
    try {
        std::thread([folder, name = std::move(name)] {
            ::unlinkat(folder.descriptor(), name.c_str(), 0);
        }).detach();
    } catch (const std::system_error&) {
        ::unlinkat(folder.descriptor(), name.c_str(), 0);
    }
}

// Creates `folder` and its missing parents; the folder itself mode 0700.
void createFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
}

// Reads `name` relative to the folder `at` (or the working folder, AT_FDCWD).
StoreFile::Content loadAt(int at, const char* name, StoreFile::Links links, std::size_t maxBytes) {
    using Content = StoreFile::Content;
    // Non-blocking, so that a planted pipe cannot hold the start-up; regular files ignore it.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == StoreFile::Links::Refuse) flags |= O_NOFOLLOW;
    Descriptor in{::openat(at, name, flags)};
    if (in.fd < 0) {
        if (errno == ENOENT) return {};
        if (errno == ELOOP) return unreadable("it is a link");
        return unreadable(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) return unreadable(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return unreadable("it is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return unreadable("it is larger than " + std::to_string(maxBytes) + " bytes");
    Content content;
    content.status = Content::Status::Read;
    content.mode = info.st_mode & 07777;
    content.text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t have = 0;
    for (;;) {
        // The file may grow while it is read: read on to its end, still within the cap.
        if (have == content.text.size()) {
            if (have >= maxBytes) break;
            content.text.resize(std::min(maxBytes, have + 4096));
        }
        const auto n = ::read(in.fd, content.text.data() + have, content.text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unreadable(std::strerror(errno));
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    content.text.resize(have);
    return content;
}

}  // namespace

StoreFile::Content StoreFile::load(const HeldFolder& folder, const std::string& name, Links links,
                                   std::size_t maxBytes) {
    if (!folder.isOpen())
        return unreadable("its folder " + folder.path().string() + " " + folder.problem());
    return loadAt(folder.descriptor(), name.c_str(), links, maxBytes);
}

StoreFile::Content StoreFile::load(const std::filesystem::path& file, Links links,
                                   std::size_t maxBytes) {
    return loadAt(AT_FDCWD, file.c_str(), links, maxBytes);
}

std::optional<std::string> StoreFile::read(const std::filesystem::path& file) {
    auto content = load(file);
    if (content.status != Content::Status::Read) return std::nullopt;
    return std::move(content.text);
}

std::optional<std::string> StoreFile::moveAside(const HeldFolder& folder, const std::string& name) {
    const int at = folder.descriptor();
    // Never over another file, a set-aside store of an earlier start included.
    return takeFreeName(name, ".unreadable", [&](const std::string& aside) {
        return ::renameat2(at, name.c_str(), at, aside.c_str(), RENAME_NOREPLACE) == 0;
    });
}

bool StoreFile::writeAtomically(const HeldFolder& folder, const std::string& name,
                                std::string_view content, mode_t mode) {
    const auto temporary = writeTemporary(folder, name, content, mode);
    if (!temporary) return false;
    if (replace(folder, *temporary, name)) return true;
    ::unlinkat(folder.descriptor(), temporary->c_str(), 0);
    return false;
}

std::optional<std::string> StoreFile::writeTemporary(const HeldFolder& folder,
                                                     const std::string& name,
                                                     std::string_view content, mode_t mode) {
    const int at = folder.descriptor();
    int fd = -1;
    // A name someone else took (or planted a link under) is passed over, never written through.
    const auto temporary = takeFreeName(name, temporarySuffix(), [&](const std::string& free) {
        fd = ::openat(at, free.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        return fd >= 0;
    });
    if (!temporary) return std::nullopt;
    ::fchmod(fd, mode);  // the umask must not widen or narrow what the store asks for
    bool ok = writeAll(fd, content);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) return temporary;
    ::unlinkat(at, temporary->c_str(), 0);
    return std::nullopt;
}

bool StoreFile::replace(const HeldFolder& folder, const std::string& temporary,
                        const std::string& name) {
    // A link at `name` is replaced itself; nothing is written to where it points.
    const int at = folder.descriptor();
    return ::renameat(at, temporary.c_str(), at, name.c_str()) == 0;
}

std::optional<std::string> StoreFile::linkAside(const HeldFolder& folder, const std::string& name) {
    const int at = folder.descriptor();
    return takeFreeName(name, temporarySuffix(), [&](const std::string& aside) {
        return ::linkat(at, name.c_str(), at, aside.c_str(), 0) == 0;
    });
}

void StoreFile::removeLater(const HeldFolder& folder, const std::string& name) {
    const int at = folder.descriptor();
    const auto aside = takeFreeName(name, temporarySuffix(), [&](const std::string& free) {
        return ::renameat2(at, name.c_str(), at, free.c_str(), RENAME_NOREPLACE) == 0;
    });
    if (aside) {
        removeOnItsOwnThread(folder, *aside);
    } else {
        ::unlinkat(at, name.c_str(), 0);
    }
}

namespace {

// The process id in a temporary's name "<file>[.<anything>].tmp.<pid>[.<n>]", or none for a name
// that is not one.
std::optional<long long> temporaryOwner(std::string_view name, std::string_view file) {
    if (name.size() <= file.size() + 1 || name.substr(0, file.size()) != file ||
        name[file.size()] != '.')
        return std::nullopt;
    const auto allDigits = [](std::string_view text) {
        return !text.empty() && text.size() <= 18 &&
               text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    auto rest = name.substr(file.size());  // ".<anything>.tmp.<pid>[.<n>]" or ".tmp.<pid>[.<n>]"
    const auto at = rest.rfind(".tmp.");
    if (at == std::string_view::npos) return std::nullopt;
    auto digits = rest.substr(at + 5);
    if (const auto dot = digits.find('.'); dot != std::string_view::npos) {
        if (!allDigits(digits.substr(dot + 1))) return std::nullopt;
        digits = digits.substr(0, dot);
    }
    if (!allDigits(digits)) return std::nullopt;
    return std::stoll(std::string(digits));
}

bool isRunning(long long pid) {
    if (pid <= 0 || pid > INT32_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void StoreFile::removeStaleTemporaries(const HeldFolder& folder, const std::string& name) {
    if (!folder.isOpen()) return;
    // A descriptor of its own for the listing, which reads it to its end.
    const int listed = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string found = entry->d_name;
        const auto pid = temporaryOwner(found, name);
        if (!pid || (*pid != ::getpid() && isRunning(*pid))) continue;
        // The entry itself, never what a link points at; a folder of that name stays.
        struct stat info {};
        if (::fstatat(listed, found.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
            continue;
        if (::unlinkat(listed, found.c_str(), 0) == 0)
            log("StoreFile: removed ", found, ", left by a write that was cut off");
    }
    ::closedir(entries);
}

void StoreFile::makePrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        createFolder(folder);
        return;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) == 0) return;
    if (::chmod(folder.c_str(), 0700) == 0)
        log("StoreFile: ", folder.string(), " was open to other users; now only yours (0700)");
}

void setAsideUnreadable(const HeldFolder& folder, const std::string& name,
                        const std::string& problem, const char* owner) {
    const auto file = (folder.path() / name).string();
    if (!folder.isOpen()) {
        log(owner, ": ", file, " could not be read (", problem, "); starting empty");
        return;
    }
    if (const auto aside = StoreFile::moveAside(folder, name)) {
        log(owner, ": ", file, " could not be read (", problem, "); kept as ",
            (folder.path() / *aside).string(), ", starting empty");
    } else {
        log(owner, ": ", file, " could not be read (", problem,
            ") nor moved aside; starting empty and leaving it as it is");
    }
}

}  // namespace base
