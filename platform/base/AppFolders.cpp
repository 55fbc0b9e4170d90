#include "platform/base/AppFolders.h"

#include <cstdlib>
#include <string>

namespace base {

namespace {

// $variable/taxi-passenger when set, else ~/<fallback>/taxi-passenger.
std::filesystem::path userFolder(const char* variable, const char* fallback) {
    if (const char* set = std::getenv(variable); set && *set)
        return std::filesystem::path(set) / AppFolders::kName;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallback / AppFolders::kName;
}

}  // namespace

std::filesystem::path AppFolders::executableDirectory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path AppFolders::sharedData() {
    const auto bin = executableDirectory();
    if (bin.empty()) return {};
    return bin.parent_path() / "share" / kName;
}

std::filesystem::path AppFolders::userData() {
    return userFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path AppFolders::userConfig() {
    return userFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace base
