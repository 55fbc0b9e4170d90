#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/base/StoreFile.h"

namespace test {

// Every entry of a folder and what it holds, by name: a regular file its bytes, anything else its
// kind. Two calls give the same when nothing in the folder changed in between.
inline std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto type = entry.symlink_status().type();
        contents[entry.path().filename().string()] =
            type == std::filesystem::file_type::regular
                ? base::StoreFile::read(entry.path()).value_or("(unreadable)")
                : "(of kind " + std::to_string(static_cast<int>(type)) + ")";
    }
    return contents;
}

}  // namespace test
