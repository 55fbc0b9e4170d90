#include "host/HostModule.h"

#include <dlfcn.h>

#include "platform/base/AppFolders.h"
#include "platform/base/Log.h"

namespace host {

std::string HostModule::pathOf(const std::string& fileName) {
    const auto bin = base::AppFolders::executableDirectory();
    return (bin.parent_path() / "lib" / base::AppFolders::kName / fileName).string();
}

void* HostModule::symbol(const std::string& path, const char* entry, const char* without) {
    // Bound at once: a symbol the module lacks shows here, not in the middle of its work.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* found = handle ? ::dlsym(handle, entry) : nullptr;
    if (!found) {
        const char* why = ::dlerror();
        base::log(without, ": ", why ? std::string(why) : "no module at " + path);
    }
    return found;
}

}  // namespace host
