#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace base {

// Whole-file reads and atomic writes for the app's small stores. A store's folder may be one
// that others can write into, so nothing here follows a link, reads anything but a regular file
// or reads without bound.
class StoreFile {
  public:
    // Far above any store the app writes (the launch image is the largest value).
    static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

    enum class Links { Refuse, Follow };

    struct Content {
        enum class Status { Read, Missing, Unreadable };
        Status status = Status::Missing;
        std::string text;     // the file's bytes when read
        std::string problem;  // why it was not read, for the log
        mode_t mode = 0;      // the file's permission bits when read
    };

    // Reads the file whole. A link (unless `links` says to follow it), anything but a regular
    // file, or a file over `maxBytes` is unreadable, and so is one that cannot be opened.
    static Content load(const std::filesystem::path& file, Links links = Links::Refuse,
                        std::size_t maxBytes = kMaxBytes);
    // The content when the file could be read, else none.
    static std::optional<std::string> read(const std::filesystem::path& file);

    // Renames a store that cannot be read to a free name beside it ("defaults.json.unreadable",
    // then ".unreadable.1", ...), so that it is kept for the user and the app starts clean; gives
    // the new name, or none when it could not be moved.
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file);

    // Writes a temporary file beside `file` with the given mode, flushes it to disk and renames
    // it over `file`, so a reader sees the old or the new content, never a mix. The temporary
    // file is created exclusively and never through a link. Creates a missing folder (mode
    // 0700).
    static bool writeAtomically(const std::filesystem::path& file, const std::string& content,
                                mode_t mode = 0644);

    // Creates the folder mode 0700 when missing; takes away what others may do in it when it
    // is the user's own, with a line in the log.
    static void makePrivateFolder(const std::filesystem::path& folder);
};

// Moves a store that cannot be read aside, with a line in the log naming both files (`owner`
// opens the line).
void setAsideUnreadable(const std::filesystem::path& file, const std::string& problem,
                        const char* owner);

}  // namespace base
