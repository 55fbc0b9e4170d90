// How long the main thread stalls while the launch advertisement's image is cached, from the
// advertisement answer through the next small save: the answer names a picture on the fake
// back-end, the request facade fetches, decodes and PNG-encodes it for the next start and
// stores it, and then the passenger taps something that saves a flag (the call button, signing
// in). Meanwhile a 5 ms repeating timer on the main loop (the real clock) notes every gap
// between its runs: the longest gap less the interval is the longest time the window could not
// have answered a tap or painted a frame (one frame is 16 ms). Two pictures: a phone screen's
// photograph, and the largest the download takes (a 4096 x 4096 JPEG of coarse grain just within
// the download's cap: its stored PNG, about 59 MB, is the largest there is). Prints, for each
// round, that longest stall, the next small save's own time and the time until the image was
// stored, then the longest stall of each picture.
//   build/bench/bench_launch_image [rounds] [width] [height]
// (width and height: the photograph's; 1242 x 2208 unless given)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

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

// Pixels that compress about as a photograph does: smooth colour gradients with grain of
// `grain` levels.
std::vector<std::uint8_t> photographLikePixels(int width, int height, int grain) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t seed = 2463534242u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const int noise = static_cast<int>(seed % grain) - grain / 2;
            auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
            p[2] = static_cast<std::uint8_t>(
                std::clamp((x + y) * 127 / (width + height) + 64 + noise, 0, 255));
            p[3] = 255;
        }
    }
    return rgba;
}

// The finest JPEG of the pixels that the download still takes.
std::vector<std::uint8_t> largestJpegWithin(int width, int height,
                                            const std::vector<std::uint8_t>& rgba,
                                            std::size_t maxBytes) {
    std::vector<std::uint8_t> jpeg;
    for (int quality = 95; quality > 5; quality -= 5) {
        jpeg.clear();
        stbi_write_jpg_to_func(
            [](void* context, void* data, int size) {
                auto* out = static_cast<std::vector<std::uint8_t>*>(context);
                const auto* bytes = static_cast<const std::uint8_t*>(data);
                out->insert(out->end(), bytes, bytes + size);
            },
            &jpeg, width, height, 4, rgba.data(), quality);
        if (jpeg.size() <= maxBytes) break;
    }
    return jpeg;
}

struct Picture {
    std::string what;
    std::string path;
    std::vector<std::uint8_t> bytes;
    const char* contentType;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int width = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1242;
    const int height = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2208;
    constexpr double kTickSeconds = 0.005;
    constexpr int kLargestSide = 4096;

    fake::FakeBackend backend;
    if (!backend.start()) {
        std::fprintf(stderr, "cannot start the fake back-end\n");
        return 1;
    }
    std::vector<Picture> pictures;
    pictures.push_back(
        {"a " + std::to_string(width) + " x " + std::to_string(height) + " photograph (PNG)",
         "/images/photograph.png",
         ui::Image(width, height, photographLikePixels(width, height, 8)).encodePNG(),
         "image/png"});
    pictures.push_back({"the largest picture the download takes (4096 x 4096 JPEG)",
                        "/images/largest.jpg",
                        largestJpegWithin(kLargestSide, kLargestSide,
                                          photographLikePixels(kLargestSide, kLargestSide, 256),
                                          HTTPRequestManager::kLaunchImageMaxBytes),
                        "image/jpeg"});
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

    std::vector<double> worst;
    for (const auto& picture : pictures) {
        backend.script(picture.path, fake::FakeAnswer::raw(
                                         std::string(picture.bytes.begin(), picture.bytes.end()),
                                         picture.contentType));
        backend.script(
            "passenger_v_1_2/index/advertising",
            fake::FakeAnswer::json({{"flag", 1},
                                    {"data",
                                     {{{"img", backend.urlFor(picture.path)},
                                       {"pt", 3},
                                       {"link", backend.urlFor("/xxx/web/ad.html")}}}}}));
        std::printf("%s, %zu bytes, cached %d times\n", picture.what.c_str(), picture.bytes.size(),
                    rounds);
        double worstStall = 0;
        std::size_t storedBytes = 0;
        for (int round = 0; round < rounds; ++round) {
            // The image of the round before stays on disk until this one replaces it, as the
            // image of the previous start does.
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
            // The passenger's next tap saves a flag: the store's next save, on the main thread.
            double save = -1;
            loop.post([&] {
                const auto saving = Clock::now();
                defaults->setBool("isNotFinishOrder", round % 2 == 0);
                defaults->synchronize();
                save = millisecondsSince(saving);
            });
            // The turns that stored the image and saved may themselves have stalled: one more
            // tick after them measures them.
            loop.runUntil([&] { return save >= 0; }, 10);
            const long before = ticks;
            loop.runUntil([&] { return ticks > before; }, 10);
            tick.stop();
            if (!stored) {
                std::printf("round %d: the image was not stored within 120 s\n", round + 1);
                return 1;
            }
            const double stall = std::max(0.0, longestGap - kTickSeconds * 1000);
            std::printf(
                "round %d: longest main-thread stall %.1f ms (the next small save %.1f ms), "
                "stored after %.1f ms\n",
                round + 1, stall, save, total);
            worstStall = std::max(worstStall, stall);
            if (storedBytes == 0) {
                const auto bytes = defaults->dataForKey(HTTPRequestManager::kLaunchImageKey);
                storedBytes = bytes ? bytes->size() : 0;
            }
        }
        std::printf(
            "stored as %zu bytes of PNG; longest main-thread stall of all rounds: %.1f ms\n",
            storedBytes, worstStall);
        worst.push_back(worstStall);
    }
    for (std::size_t i = 0; i < pictures.size(); ++i)
        std::printf("%s: longest stall %.1f ms\n", pictures[i].what.c_str(), worst[i]);
    defaults.reset();
    base::UserDefaults::setStandard(nullptr);
    std::filesystem::remove_all(data);
    return 0;
}
