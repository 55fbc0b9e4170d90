#pragma once

#include <filesystem>

#include "platform/base/HeldFolder.h"

namespace base {

// Where the program's files are. The program's own (images, sounds, default settings) lie beside
// its executable, as installed: <prefix>/bin/<program> and <prefix>/share/taxi-passenger/; the
// build tree stages the same layout. The user's own follow the desktop's base directories.
class AppFolders {
  public:
    static constexpr const char* kName = "taxi-passenger";

    // The folder of the running executable (empty when the system does not say).
    static std::filesystem::path executableDirectory();
    // <executable folder>/../share/taxi-passenger.
    static std::filesystem::path sharedData();
    // $XDG_DATA_HOME/taxi-passenger, else ~/.local/share/taxi-passenger: the stores.
    static std::filesystem::path userData();
    // The folder the stores keep their files in, held: the one given to holdUserData, else
    // userData() opened now (made, mode 0700, when missing), each store keeping the one it got.
    static HeldFolder userDataFolder();
    // The data folder that the app holds for its whole run (the one it has locked), for every
    // store made from now on.
    static void holdUserData(HeldFolder folder);
    // $XDG_CONFIG_HOME/taxi-passenger, else ~/.config/taxi-passenger: the user's own settings.
    static std::filesystem::path userConfig();
};

}  // namespace base
