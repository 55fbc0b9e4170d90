// Start-up of the app's process to its first painted frame, offscreen and without a web page,
// against a bare Qt program that paints one phone screen: time to the first frame and the
// process's peak memory, the median of several runs of each. The app starts in two ways, each in
// a data folder of its own: the first start (the launch picture, then the home screen slides
// in), and a start with an advertisement stored by an earlier one (shown stretched to the
// screen).
//   build/bench/bench_host_first_frame [runs]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/host/ChildProgram.h"
#include "platform/base/AppFolders.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Image.h"
#include "src/network/HTTPRequestManager.h"

namespace {

struct Measure {
    std::vector<double> milliseconds, mebibytes;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One start of `program` to its first frame with `dataHome` as its data folder; false when it
// never painted.
bool measureOnce(const std::string& program, const std::string& dataHome, Measure& into) {
    bench::ChildProgram child(program, {},
                              {"QT_QPA_PLATFORM=offscreen", "TAXI_HOST_EXIT_AFTER_FIRST_FRAME=1",
                               // Nothing answers there: the first frame needs no server.
                               "TAXI_SERVER_BASE=http://127.0.0.1:9", "XDG_DATA_HOME=" + dataHome,
                               "XDG_CONFIG_HOME=" + dataHome + "/config"});
    const double ms = child.millisecondsUntil("first frame", 20);
    child.finish();
    if (ms < 0) return false;
    into.milliseconds.push_back(ms);
    into.mebibytes.push_back(child.peakMiB());
    return true;
}

// A data folder whose store holds an advertisement as the app keeps one: a small picture in
// two colours, as the back-end sends.
void storeAdvertisement(const std::filesystem::path& dataHome) {
    const auto folder = dataHome / base::AppFolders::kName;
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    const int width = 64, height = 96;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const bool band = (i / 4 / width) / 12 % 2 == 0;
        rgba[i] = 255, rgba[i + 1] = band ? 140 : 200, rgba[i + 2] = 40, rgba[i + 3] = 255;
    }
    base::UserDefaults store(folder / "defaults.json");
    store.setData(HTTPRequestManager::kLaunchImageKey, ui::Image(width, height, rgba).encodePNG());
    store.synchronize();
}

void printRatio(const char* what, const Measure& app, const Measure& bare) {
    const double appMs = median(app.milliseconds), bareMs = median(bare.milliseconds);
    std::printf("first frame, %s: app %.1f ms, bare Qt %.1f ms: %.2fx (goal: at most 1.1x)\n", what,
                appMs, bareMs, appMs / bareMs);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char folder[] = "/tmp/bench-first-frame-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    const std::filesystem::path work = folder;
    const std::string firstStart = (work / "first").string();
    const std::string advertised = (work / "advertised").string();
    storeAdvertisement(advertised);
    Measure first, ad, bare;
    for (int run = 0; run < runs; ++run) {
        // Each first start starts afresh.
        std::filesystem::remove_all(firstStart);
        if (!measureOnce(TAXI_HOST_PROGRAM, firstStart, first) ||
            !measureOnce(TAXI_HOST_PROGRAM, advertised, ad) ||
            !measureOnce(TAXI_BARE_QT_PROGRAM, firstStart, bare)) {
            std::printf("run %d: no first frame\n", run);
            std::filesystem::remove_all(work);
            return 1;
        }
        std::printf(
            "run %d: app first start %.1f ms, %.1f MiB; app with an advertisement %.1f ms, "
            "%.1f MiB; bare Qt %.1f ms, %.1f MiB\n",
            run, first.milliseconds.back(), first.mebibytes.back(), ad.milliseconds.back(),
            ad.mebibytes.back(), bare.milliseconds.back(), bare.mebibytes.back());
    }
    std::filesystem::remove_all(work);
    printRatio("first start", first, bare);
    printRatio("with a stored advertisement", ad, bare);
    const double appMiB = std::max(median(first.mebibytes), median(ad.mebibytes));
    const double bareMiB = median(bare.mebibytes);
    std::printf(
        "peak memory to the first frame: app %.1f MiB, bare Qt %.1f MiB: %.2fx (goal: "
        "under 2x)\n",
        appMiB, bareMiB, appMiB / bareMiB);
    return 0;
}
