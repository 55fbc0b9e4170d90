// A store file as a damaged disk or another program may leave it: the user-defaults store and
// the secret file read it, every value is read back, and a save writes what was read: a store
// opened over the saved file gives every value back the same. The input, read as JSON, is also a
// value the app sets: it comes back the same, or is refused.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Json.h"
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
    std::vector<std::string> keys = {"onLogining", "username", "IMAGENAME", "jsonObject", "x"};
    const auto parsed = base::parseJsonFromOutside(
        std::string_view(reinterpret_cast<const char*>(data), size), base::UserDefaults::kMaxDepth);
    if (parsed.is_object())
        for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
    std::vector<base::Json> values;
    constexpr const char* kSetKey = "set by the app";
    auto set = parsed;
    {
        base::UserDefaults defaults(file);
        for (const auto& key : keys) {
            values.push_back(defaults.objectForKey(key));
            defaults.boolForKey(key);
            defaults.numberForKey(key);
            defaults.stringForKey(key);
            defaults.dataForKey(key);
        }
        defaults.setBool("touched", true);
        if (!defaults.setObject(kSetKey, parsed)) set = base::Json();
        if (!defaults.synchronize()) std::abort();  // a store that was read can be saved
    }
    {
        base::UserDefaults again(file);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kSetKey && again.objectForKey(keys[i]) != values[i]) std::abort();
        if (again.objectForKey(kSetKey) != set) std::abort();
    }
    base::SecureFileStore secrets(folder() / "secrets.json");
    secrets.secret("token");
    secrets.setSecret("token", "t");
    return 0;
}
