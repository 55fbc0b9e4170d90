// A store file as a damaged disk or another program may leave it: the user-defaults store and
// the secret file read it, every value is read back, and a save writes what was read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/SecureFileStore.h"
#include "platform/base/UserDefaults.h"

namespace {
const std::filesystem::path& folder() {
    static const auto path = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("taxi-fuzz-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    base::Log::setSink([](const std::string&) {});
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    std::filesystem::create_directories(folder());
    const auto file = folder() / "defaults.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::filesystem::copy_file(file, folder() / "secrets.json");
    {
        base::UserDefaults defaults(file);
        for (const char* key : {"onLogining", "username", "IMAGENAME", "jsonObject", "x"}) {
            defaults.objectForKey(key);
            defaults.boolForKey(key);
            defaults.numberForKey(key);
            defaults.stringForKey(key);
            defaults.dataForKey(key);
        }
        defaults.setBool("touched", true);
        if (!defaults.synchronize()) std::abort();  // a store that was read can be saved
    }
    base::SecureFileStore secrets(folder() / "secrets.json");
    secrets.secret("token");
    secrets.setSecret("token", "t");
    return 0;
}
