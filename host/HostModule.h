#pragma once

#include <string>

namespace host {

// A part of the host built as a library of its own and loaded when first needed, so that
// start-up neither maps nor relocates it and its dependencies. The modules lie in
// lib/taxi-passenger/ beside the program's bin/ folder; each has one entry, a C function that
// starts the module and hands back its table of functions.
class HostModule {
  public:
    // lib/taxi-passenger/<fileName> beside the running program's bin/ folder.
    static std::string pathOf(const std::string& fileName);

    // Loads the library at `path` and calls its `entry`; null, with a log line that starts with
    // `without` and says why, when the library or its entry is missing or broken.
    template <class Api>
    static const Api* start(const std::string& path, const char* entry, const char* without) {
        using Start = const Api* (*)();
        const auto begin = reinterpret_cast<Start>(symbol(path, entry, without));
        return begin ? begin() : nullptr;
    }

  private:
    static void* symbol(const std::string& path, const char* entry, const char* without);
};

}  // namespace host
