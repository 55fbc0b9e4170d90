// The fake back-end as a program: serves on 127.0.0.1 until killed.
//   fake-backend [--port N] [--port-file FILE] [--wechat-url-file FILE --wechat-ca-file FILE]
//                [--trip-pace N]
// --port 0 (the default) takes any free port; --port-file writes the chosen port to FILE.
// --trip-pace N lets an order's life run N times faster than real time (a driver takes it and
// arrives sooner), for tests that drive the whole ride through the real program.
// With --wechat-url-file it also runs WeChat Pay's order service on loopback HTTPS (any free
// port), writes its address to that file and the certificate authority to trust to
// --wechat-ca-file.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "platform/base/Settings.h"
#include "tools/fake_backend/FakeBackend.h"
#include "tools/fake_backend/RoutesTrip.h"
#include "tools/fake_backend/WeChatOrderService.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string portFile;
    std::string wechatUrlFile;
    std::string wechatCaFile;
    double tripPace = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--port-file" && i + 1 < argc) {
            portFile = argv[++i];
        } else if (arg == "--wechat-url-file" && i + 1 < argc) {
            wechatUrlFile = argv[++i];
        } else if (arg == "--wechat-ca-file" && i + 1 < argc) {
            wechatCaFile = argv[++i];
        } else if (arg == "--trip-pace" && i + 1 < argc) {
            tripPace = std::atof(argv[++i]);
            if (!(tripPace > 0)) tripPace = 0;
        } else {
            std::cerr << "usage: fake-backend [--port N] [--port-file FILE]"
                         " [--wechat-url-file FILE --wechat-ca-file FILE] [--trip-pace N]\n";
            return 2;
        }
    }
    if (tripPace <= 0) {
        std::cerr << "fake-backend: --trip-pace takes a number above 0\n";
        return 2;
    }
    fake::FakeBackend backend;
    if (!backend.start(port)) {
        std::cerr << "fake-backend: cannot listen on port " << port << "\n";
        return 1;
    }
    if (tripPace != 1) {
        const auto started = std::chrono::steady_clock::now();
        fake::TripLife::of(backend)->setClock([started, tripPace] {
            return tripPace *
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                       .count();
        });
    }
    // Written whole, then renamed, so a reader never sees half a line.
    const auto publish = [](const std::string& file, const std::string& line) {
        const auto temporary = file + ".tmp";
        std::ofstream(temporary) << line << "\n";
        std::rename(temporary.c_str(), file.c_str());
    };
    const auto& settings = base::Settings::shared();
    fake::WeChatOrderService wechat(settings.text("wechatAppId"), settings.text("wechatPay.mchId"),
                                    settings.text("wechatPay.key"));
    if (!wechatUrlFile.empty()) {
        if (wechatCaFile.empty() || !wechat.start() ||
            !wechat.authority().writeCaFile(wechatCaFile)) {
            std::cerr << "fake-backend: cannot start the WeChat order service\n";
            return 1;
        }
        publish(wechatUrlFile, wechat.orderUrl());
        std::cout << "WeChat order service at " << wechat.orderUrl() << std::endl;
    }
    if (!portFile.empty()) publish(portFile, std::to_string(backend.port()));
    std::cout << "fake-backend listening at " << backend.baseUrl() << std::endl;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    wechat.stop();
    backend.stop();
    return 0;
}
