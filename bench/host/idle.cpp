// CPU the real program uses on the home screen: started offscreen against the fake back-end, left
// to reach the home screen and settle, then watched for a while with the nearby cars (polled every
// 2 seconds) standing still, and again with them moving. Counts the program and its helper
// processes.
//   build/bench/bench_host_idle [seconds watched] [program, else this build's]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/host/ChildProgram.h"
#include "platform/base/Settings.h"
#include "tools/fake_backend/FakeBackend.h"
#include "tools/fake_backend/RoutesHome.h"

namespace {

constexpr const char* kCars = "passenger_v_1_2/index/getdrivers";

struct Watch {
    double cpu = 0, wall = 0;
    std::size_t polls = 0;
};

// The CPU the program's processes use over `seconds`.
Watch watch(const bench::ChildProgram& app, const fake::FakeBackend& backend, double seconds) {
    const auto polls = backend.requestCount(kCars);
    const double before = app.cpuSecondsOfTree();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    Watch w;
    w.cpu = app.cpuSecondsOfTree() - before;
    w.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    w.polls = backend.requestCount(kCars) - polls;
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    const double watched = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 30;

    fake::FakeBackend backend;
    if (!backend.start()) {
        std::fprintf(stderr, "cannot start the fake back-end\n");
        return 1;
    }
    // A first start: no stored user, no stored launch image.
    const auto home =
        std::filesystem::temp_directory_path() / ("taxi-idle-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    const std::string program = argc > 2 ? argv[2] : TAXI_HOST_PROGRAM;
    bench::ChildProgram app(program, {},
                            {"QT_QPA_PLATFORM=offscreen", "TAXI_SERVER_BASE=" + backend.baseUrl(),
                             "HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                             "XDG_CONFIG_HOME=" + (home / "config").string()});
    // The home screen polls the nearby cars once it shows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (backend.requestCount(kCars) == 0 && app.running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (backend.requestCount(kCars) == 0) {
        std::printf("the home screen never polled the nearby cars\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // let start-up work finish

    // Still: the same cars at every poll. Then live: the fake back-end's cars circle.
    const auto position = base::Settings::load(base::Settings::defaultPath());
    const auto stillCars = fake::RoutesHome::nearbyCars(position->number("position.latitude"),
                                                        position->number("position.longitude"), 0);
    backend.script(kCars, fake::FakeAnswer::json(stillCars));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const Watch still = watch(app, backend, watched);
    backend.clearScripts();
    const Watch live = watch(app, backend, watched);

    app.terminate();
    app.finish();
    backend.stop();
    std::filesystem::remove_all(home);
    std::printf(
        "home screen, cars still: %.3f s of CPU in %.1f s (%zu polls): %.2f%% of a core "
        "(goal: under 0.3%%)\n",
        still.cpu, still.wall, still.polls, 100 * still.cpu / still.wall);
    std::printf(
        "home screen, cars moving: %.3f s of CPU in %.1f s (%zu polls): %.2f%% of a "
        "core\n",
        live.cpu, live.wall, live.polls, 100 * live.cpu / live.wall);
    return 0;
}
