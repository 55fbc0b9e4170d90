#include "platform/base/StoreFile.h"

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

// The first free name of "<file><suffix>", "<file><suffix>.1", ... that `take` takes (it gives
// false with errno EEXIST for a name in use, and false with another errno to give up); none when
// none was taken.
template <class Take>
std::optional<std::filesystem::path> takeFreeName(const std::filesystem::path& file,
                                                  const std::string& suffix, Take take) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto name = file;
        name += suffix;
        if (attempt > 0) name += "." + std::to_string(attempt);
        if (take(name)) return name;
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
void removeOnItsOwnThread(std::filesystem::path file) {
    try {
        std::thread([file = std::move(file)] { ::unlink(file.c_str()); }).detach();
    } catch (const std::system_error&) {
        ::unlink(file.c_str());
    }
}

// Creates `folder` and its missing parents; the folder itself mode 0700.
void createFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
}

}  // namespace

StoreFile::Content StoreFile::load(const std::filesystem::path& file, Links links,
                                   std::size_t maxBytes) {
    // Non-blocking, so that a planted pipe cannot hold the start-up; regular files ignore it.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    Descriptor in{::open(file.c_str(), flags)};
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

std::optional<std::string> StoreFile::read(const std::filesystem::path& file) {
    auto content = load(file);
    if (content.status != Content::Status::Read) return std::nullopt;
    return std::move(content.text);
}

std::optional<std::filesystem::path> StoreFile::moveAside(const std::filesystem::path& file) {
    // Never over another file, a set-aside store of an earlier start included.
    return takeFreeName(file, ".unreadable", [&](const std::filesystem::path& aside) {
        return ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0;
    });
}

bool StoreFile::writeAtomically(const std::filesystem::path& file, std::string_view content,
                                mode_t mode) {
    const auto temporary = writeTemporary(file, content, mode);
    if (!temporary) return false;
    // rename() replaces a link at `file` itself; it never writes to where a link points.
    if (::rename(temporary->c_str(), file.c_str()) == 0) return true;
    ::unlink(temporary->c_str());
    return false;
}

std::optional<std::filesystem::path> StoreFile::writeTemporary(const std::filesystem::path& file,
                                                               std::string_view content,
                                                               mode_t mode) {
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path()))
        createFolder(file.parent_path());
    int fd = -1;
    // A name someone else took (or planted a link under) is passed over, never written through.
    const auto temporary =
        takeFreeName(file, temporarySuffix(), [&](const std::filesystem::path& name) {
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            return fd >= 0;
        });
    if (!temporary) return std::nullopt;
    ::fchmod(fd, mode);  // the umask must not widen or narrow what the store asks for
    bool ok = writeAll(fd, content);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) return temporary;
    ::unlink(temporary->c_str());
    return std::nullopt;
}

std::optional<std::filesystem::path> StoreFile::linkAside(const std::filesystem::path& file) {
    return takeFreeName(file, temporarySuffix(), [&](const std::filesystem::path& aside) {
        return ::link(file.c_str(), aside.c_str()) == 0;
    });
}

void StoreFile::removeLater(const std::filesystem::path& file) {
    const auto aside =
        takeFreeName(file, temporarySuffix(), [&](const std::filesystem::path& name) {
            return ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) ==
                   0;
        });
    if (aside) {
        removeOnItsOwnThread(*aside);
    } else {
        ::unlink(file.c_str());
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

void StoreFile::removeStaleTemporaries(const std::filesystem::path& file) {
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const auto own = file.filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto name = it->path().filename().string();
        const auto pid = temporaryOwner(name, own);
        if (!pid || (*pid != ::getpid() && isRunning(*pid))) continue;
        // The entry itself, never what a link points at; a folder of that name stays.
        std::error_code typeError;
        const auto type = it->symlink_status(typeError).type();
        if (type != std::filesystem::file_type::regular &&
            type != std::filesystem::file_type::symlink)
            continue;
        if (::unlink(it->path().c_str()) == 0)
            log("StoreFile: removed ", name, ", left by a write that was cut off");
    }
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

void setAsideUnreadable(const std::filesystem::path& file, const std::string& problem,
                        const char* owner) {
    if (const auto aside = StoreFile::moveAside(file)) {
        log(owner, ": ", file.string(), " could not be read (", problem, "); kept as ",
            aside->string(), ", starting empty");
    } else {
        log(owner, ": ", file.string(), " could not be read (", problem,
            ") nor moved aside; starting empty and leaving it as it is");
    }
}

}  // namespace base
