/*
 * Works out where the program's installed files and the user's own files lie, from the
 * executable's link, the environment and the home folder. Paths are computed afresh on each call.
 * The one shared state is the folder given to holdUserData, kept behind a mutex: userDataFolder
 * hands out copies of it and otherwise makes and opens the default folder, so holdUserData has to
 * run before the stores ask.
 */
#include "platform/base/AppFolders.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/StoreFile.h"

namespace base {

namespace {

// $variable/taxi-passenger when set, else ~/<fallback>/taxi-passenger.
std::filesystem::path userFolder(const char* variable, const char* fallback) {
    if (const char* set = std::getenv(variable); set && *set)
        return std::filesystem::path(set) / AppFolders::kName;
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives a path under the working folder, such as
    // ./.config/taxi-passenger.
    return std::filesystem::path(home && *home ? home : ".") / fallback / AppFolders::kName;
}

struct HeldUserData {
    std::mutex mutex;
    std::optional<HeldFolder> folder;  // none until the app gives the one it holds
};

HeldUserData& heldUserData() {
    static HeldUserData held;
    return held;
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
    // /usr/bin gives /usr/share/taxi-passenger.
    return bin.parent_path() / "share" / kName;
}

std::filesystem::path AppFolders::userData() {
    return userFolder("XDG_DATA_HOME", ".local/share");
}

HeldFolder AppFolders::userDataFolder() {
    {
        auto& held = heldUserData();
        std::lock_guard lock(held.mutex);
        // Copied while the lock is held, so holdUserData cannot replace it midway.
        if (held.folder) return *held.folder;
    }
    const auto folder = userData();
    StoreFile::makePrivateFolder(folder);
    return HeldFolder::open(folder);
}

void AppFolders::holdUserData(HeldFolder folder) {
    auto& held = heldUserData();
    std::lock_guard lock(held.mutex);
    held.folder = std::move(folder);
}

std::filesystem::path AppFolders::userConfig() {
    return userFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace base
