#pragma once

#include <sys/types.h>
#include <filesystem>
#include <optional>
#include <string>

namespace base {

// Whole-file reads and atomic writes for the app's small stores.
class StoreFile {
  public:
    static std::optional<std::string> read(const std::filesystem::path& file);
    // Writes a temporary file beside `file` with the given mode, flushes it to disk and renames
    // it over `file`, so a reader sees the old or the new content, never a mix. Creates the
    // folder when missing.
    static bool writeAtomically(const std::filesystem::path& file, const std::string& content,
                                mode_t mode = 0644);
};

}  // namespace base
