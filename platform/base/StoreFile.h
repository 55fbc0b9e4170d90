#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/HeldFolder.h"

namespace base {

// Whole-file reads and atomic writes for the app's small stores, in the folder they hold: every
// file is named within it, never by a path. A store's folder may be one that others can write
// into, so nothing here follows a link, reads anything but a regular file or reads without bound.
class StoreFile {
  public:
    // Above any file a store writes (the largest launch image's PNG, about 76 MB, has a file of
    // its own) and above the older stores that held that image inside in Base64.
    static constexpr std::size_t kMaxBytes = 128 * 1024 * 1024;

    enum class Links { Refuse, Follow };

    struct Content {
        enum class Status { Read, Missing, Unreadable };
        Status status = Status::Missing;
        std::string text;     // the file's bytes when read
        std::string problem;  // why it was not read, for the log
        mode_t mode = 0;      // the file's permission bits when read
    };

    // Reads the file `name` of the folder whole. A link (unless `links` says to follow it),
    // anything but a regular file, or a file over `maxBytes` is unreadable, and so is one that
    // cannot be opened.
    static Content load(const HeldFolder& folder, const std::string& name,
                        Links links = Links::Refuse, std::size_t maxBytes = kMaxBytes);
    // The same for a file outside the app's data folder (the settings), found by its path.
    static Content load(const std::filesystem::path& file, Links links = Links::Refuse,
                        std::size_t maxBytes = kMaxBytes);
    // The content when the file could be read, else none.
    static std::optional<std::string> read(const std::filesystem::path& file);

    // Renames a store that cannot be read to a free name beside it ("defaults.json.unreadable",
    // then ".unreadable.1", ...), so that it is kept for the user and the app starts clean; gives
    // the new name, or none when it could not be moved.
    static std::optional<std::string> moveAside(const HeldFolder& folder, const std::string& name);

    // Writes a temporary file beside `name` with the given mode, flushes it to disk and renames
    // it over `name`, so a reader sees the old or the new content, never a mix. The temporary
    // file is created exclusively and never through a link. A folder that is gone is not made
    // again: the write fails.
    static bool writeAtomically(const HeldFolder& folder, const std::string& name,
                                std::string_view content, mode_t mode = 0644);
    // The first half of writeAtomically, for a writer that renames later (or on another
    // thread): the temporary file's name, flushed to disk, or none when it could not be written
    // (nothing is left then). A temporary that is never renamed is the caller's to remove; one
    // left by a killed process goes at the next start (removeStaleTemporaries).
    static std::optional<std::string> writeTemporary(const HeldFolder& folder,
                                                     const std::string& name,
                                                     std::string_view content, mode_t mode = 0644);
    // Renames the temporary (of writeTemporary) over `name`; false, with the temporary left for
    // the caller to remove, when that fails.
    static bool replace(const HeldFolder& folder, const std::string& temporary,
                        const std::string& name);
    // Gives the file a second name, a temporary one beside it, so that replacing or removing it
    // frees nothing until that name goes too (removeLater); none when there is no such file.
    static std::optional<std::string> linkAside(const HeldFolder& folder, const std::string& name);
    // Removes a file without the calling thread waiting for its blocks to be freed (tens of
    // milliseconds for a large one): it is renamed to a temporary name at once and removed on a
    // thread of its own, which holds the folder until then.
    static void removeLater(const HeldFolder& folder, const std::string& name);

    // Removes the temporary files that writes of `name` and of the files named after it
    // ("<name>.<anything>") left behind when their process was killed: "<name>.tmp.<pid>" and
    // "<name>.tmp.<pid>.<n>" of a process that no longer runs (or of this one, which has no
    // write under way before its store is read). A link is removed as a link; nothing else in
    // the folder is touched.
    static void removeStaleTemporaries(const HeldFolder& folder, const std::string& name);

    // Creates the folder mode 0700 when missing; takes away what others may do in it when it
    // is the user's own, with a line in the log.
    static void makePrivateFolder(const std::filesystem::path& folder);
};

// Moves a store that cannot be read aside, with a line in the log naming both files (`owner`
// opens the line).
void setAsideUnreadable(const HeldFolder& folder, const std::string& name,
                        const std::string& problem, const char* owner);

}  // namespace base
