// How long the main thread stalls while the launch advertisement's image is cached: the
// advertisement answer names a large picture on the fake back-end, and the request facade
// fetches, decodes and PNG-encodes it for the next start and stores it. Meanwhile a 5 ms
// repeating timer on the main loop (the real clock) notes every gap between its runs: the
// longest gap less the interval is the longest time the window could not have answered a tap
// or painted a frame. Prints, for each round, that longest stall and the time until the image
// was stored, then the longest stall of all rounds.
//   build/bench/bench_launch_image [rounds] [width] [height]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Image.h"
#include "src/network/HTTPRequestManager.h"
#include "tools/fake_backend/FakeBackend.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A picture that compresses about as a photograph does: smooth colour gradients with a little
// grain, so that its PNG stays within the download cap.
std::vector<std::uint8_t> photographLikePNG(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t seed = 2463534242u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const int grain = static_cast<int>(seed & 7) - 4;
            auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + grain, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / height + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(
                std::clamp((x + y) * 127 / (width + height) + 64 + grain, 0, 255));
            p[3] = 255;
        }
    }
    return ui::Image(width, height, std::move(rgba)).encodePNG();
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int width = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1242;
    const int height = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2208;
    constexpr double kTickSeconds = 0.005;

    fake::FakeBackend backend;
    if (!backend.start()) {
        std::fprintf(stderr, "cannot start the fake back-end\n");
        return 1;
    }
    const auto png = photographLikePNG(width, height);
    backend.script("/images/large.png",
                   fake::FakeAnswer::raw(std::string(png.begin(), png.end()), "image/png"));
    backend.script("passenger_v_1_2/index/advertising",
                   fake::FakeAnswer::json({{"flag", 1},
                                           {"data",
                                            {{{"img", backend.urlFor("/images/large.png")},
                                              {"pt", 3},
                                              {"link", backend.urlFor("/xxx/web/ad.html")}}}}}));
    auto settings = base::Settings::load(base::Settings::defaultPath())->all();
    settings["serverBase"] = backend.baseUrl();
    base::Settings::setShared(std::make_shared<base::Settings>(settings));
    base::Log::setSink([](const std::string&) {});
    // Its own data folder, so that no passenger of the machine is touched.
    const auto data = std::filesystem::temp_directory_path() /
                      ("taxi-bench-launch-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    auto defaults = std::make_shared<base::UserDefaults>(data / "defaults.json");
    base::UserDefaults::setStandard(defaults);
    auto& loop = base::RunLoop::main();

    std::printf("a %d x %d picture, %zu bytes of PNG, cached %d times\n", width, height, png.size(),
                rounds);
    double worstStall = 0;
    for (int round = 0; round < rounds; ++round) {
        defaults->removeObject(HTTPRequestManager::kLaunchImageKey);
        double longestGap = 0;
        long ticks = 0;
        auto last = Clock::now();
        base::Timer tick;
        tick.startRepeating(kTickSeconds, [&] {
            longestGap = std::max(longestGap, millisecondsSince(last));
            ++ticks;
            last = Clock::now();
        });
        const auto start = Clock::now();
        HTTPRequestManager::sharedHTTPRequestManager().LaunchImageWithParams(
            {{"type", "8"}}, [](const Answer&) {}, [](const Answer&) {});
        const bool stored = loop.runUntil(
            [&] { return defaults->contains(HTTPRequestManager::kLaunchImageKey); }, 120);
        const double total = millisecondsSince(start);
        // The turn that stored the image may itself have stalled: one more tick measures it.
        const long before = ticks;
        loop.runUntil([&] { return ticks > before; }, 10);
        tick.stop();
        if (!stored) {
            std::printf("round %d: the image was not stored within 120 s\n", round + 1);
            return 1;
        }
        const double stall = std::max(0.0, longestGap - kTickSeconds * 1000);
        std::printf("round %d: longest main-thread stall %.1f ms, stored after %.1f ms\n",
                    round + 1, stall, total);
        worstStall = std::max(worstStall, stall);
    }
    std::printf("longest main-thread stall of all rounds: %.1f ms\n", worstStall);
    std::filesystem::remove_all(data);
    return 0;
}
