#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace base {

// A folder opened once and then used through its descriptor: the files in it are opened, renamed
// and removed relative to it (openat and its kin), never by a path looked up again. A folder that
// is moved or replaced after it was opened keeps receiving what is written to it, and whatever is
// at its old path then is left alone. Copies share the one descriptor, closed when the last copy
// goes, so a thread that writes or removes a file later keeps the folder as long as it needs it.
// Nothing here makes a folder.
class HeldFolder {
  public:
    // Holds no folder: every file in it is missing, and nothing can be written there.
    HeldFolder() = default;

    // Opens the folder at `path` (a link to a folder counts: data is often moved so); holds none
    // when it cannot be opened, and problem() says why.
    static HeldFolder open(const std::filesystem::path& path);
    // open() of the folder that `file` is in (the working folder for a bare name).
    static HeldFolder openFolderOf(const std::filesystem::path& file);
    // Holds the folder that an open descriptor refers to, through a duplicate of it (the caller
    // keeps its own); `path` is where it was opened, for messages.
    static HeldFolder duplicate(int descriptor, const std::filesystem::path& path);

    bool isOpen() const { return descriptor() >= 0; }
    // -1 when no folder is held.
    int descriptor() const;
    // Where the folder was when it was opened, for messages: it may be elsewhere by now.
    std::filesystem::path path() const;
    // Why no folder is held, in a few words after the folder's path ("is no folder"); empty when
    // one is.
    std::string problem() const;
    // Whether the folder has an entry of that name (a link counts as itself).
    bool contains(const std::string& name) const;

    // The same held folder: copies of one another.
    bool operator==(const HeldFolder& other) const = default;

  private:
    struct Handle;
    explicit HeldFolder(std::shared_ptr<const Handle> handle) : handle_(std::move(handle)) {}

    std::shared_ptr<const Handle> handle_;
};

}  // namespace base
