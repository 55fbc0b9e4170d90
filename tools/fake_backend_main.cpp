// The fake back-end as a program: serves on 127.0.0.1 until killed.
//   fake-backend [--port N] [--port-file FILE]
// --port 0 (the default) takes any free port; --port-file writes the chosen port to FILE.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "tools/fake_backend/FakeBackend.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--port-file" && i + 1 < argc) {
            portFile = argv[++i];
        } else {
            std::cerr << "usage: fake-backend [--port N] [--port-file FILE]\n";
            return 2;
        }
    }
    fake::FakeBackend backend;
    if (!backend.start(port)) {
        std::cerr << "fake-backend: cannot listen on port " << port << "\n";
        return 1;
    }
    if (!portFile.empty()) {
        // Written whole, then renamed, so a reader never sees half a number.
        const auto temporary = portFile + ".tmp";
        std::ofstream(temporary) << backend.port() << "\n";
        std::rename(temporary.c_str(), portFile.c_str());
    }
    std::cout << "fake-backend listening at " << backend.baseUrl() << std::endl;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    backend.stop();
    return 0;
}
