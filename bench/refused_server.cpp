// The app's own run against a server that refuses every connection: started as the platform
// starts it, with a signed-in passenger, and left on the home screen while its car poll asks
// every 2 seconds and every request (the poll, the push service, the map search) is refused.
// It runs on the virtual clock: the timers, the requests (real connections to a closed port),
// their failures, hints and log lines are the app's own; only the waiting between ticks is
// skipped, so ten minutes of polls take seconds.
// Prints the process's peak memory and the heap in use after 1 and after 10 minutes of polls.
//   build/bench/bench_refused_server [minutes]
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/MemorySecureStore.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SimpleTextMeasurer.h"
#include "platform/ui/Window.h"
#include "src/app/AppDelegate.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/ride/HomePageViewController.h"

namespace {

// A line of /proc/self/status ("VmHWM", "VmRSS") in MiB.
double statusMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024;
    return 0;
}

double heapMiB() {
    return static_cast<double>(mallinfo2().uordblks) / (1024 * 1024);
}

std::shared_ptr<HomePageViewController> homeOnScreen() {
    auto window = ui::Application::sharedApplication().mainWindow();
    if (!window || !window->rootViewController()) return nullptr;
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        window->rootViewController()->topPresented());
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<HomePageViewController>(nav->viewControllers().front());
}

struct Reading {
    double peakMiB, rssMiB, heapMiB;
    long polls;
};

}  // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    // Its own data folder, so that no passenger of the machine is touched.
    const auto data = std::filesystem::temp_directory_path() /
                      ("taxi-bench-refused-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    auto clock = std::make_shared<base::VirtualClock>();
    auto loop = std::make_shared<base::RunLoop>(clock);
    base::RunLoop::setMain(loop);
    long logLines = 0;
    base::Log::setSink([&logLines](const std::string&) { ++logLines; });
    auto values = base::Settings::load(base::Settings::defaultPath())->all();
    values["serverBase"] = "http://127.0.0.1:9";  // nothing listens there: every connection refused
    base::Settings::setShared(std::make_shared<base::Settings>(values));
    base::UserDefaults::setStandard(std::make_shared<base::UserDefaults>(data / "defaults.json"));
    base::SecureStore::setShared(std::make_shared<base::MemorySecureStore>());
    ui::TextMeasurer::setCurrent(std::make_shared<ui::SimpleTextMeasurer>());

    auto user = std::make_shared<ZRLoginEntity>();
    user->userId = NumberValue(25);
    user->userPhone = "13800138000";
    user->userName = "乘客";
    user->token = "a-login-token";
    ZRLoginDefault::saveUser(user);
    ZRLoginDefault::changeLoingState(true);

    ui::Application::sharedApplication().launch(AppDelegate::shared());
    std::shared_ptr<HomePageViewController> home;
    for (int i = 0; i < 20 && !(home = homeOnScreen()); ++i) loop->advance(1);
    if (!home) {
        std::printf("the home screen never came\n");
        return 1;
    }

    // Tick by tick: each poll's refusal comes back (in real time) before the next tick.
    long polls = 0;
    auto runFor = [&](double seconds) {
        for (double t = 0; t < seconds; t += HomePageViewController::kPollSeconds) {
            loop->advance(HomePageViewController::kPollSeconds);
            if (home->isUpdatingCarLocation) ++polls;
            loop->runUntil([&] { return !home->isUpdatingCarLocation; }, 5);
        }
    };
    auto read = [&] { return Reading{statusMiB("VmHWM"), statusMiB("VmRSS"), heapMiB(), polls}; };

    runFor(60);
    const Reading one = read();
    runFor(60.0 * (minutes - 1));
    const Reading ten = read();

    std::printf(
        "the app against a server that refuses everything, %d minutes of home polls on the "
        "virtual clock\n",
        minutes);
    std::printf("  after 1 minute (%ld polls): peak %.1f MiB, resident %.1f MiB, heap %.2f MiB\n",
                one.polls, one.peakMiB, one.rssMiB, one.heapMiB);
    std::printf("  after %d minutes (%ld polls): peak %.1f MiB, resident %.1f MiB, heap %.2f MiB\n",
                minutes, ten.polls, ten.peakMiB, ten.rssMiB, ten.heapMiB);
    std::printf("peak memory: %.1f MiB at 1 minute, %.1f MiB at %d: %+.1f MiB (goal: flat)\n",
                one.peakMiB, ten.peakMiB, minutes, ten.peakMiB - one.peakMiB);
    std::printf("heap in use: %.2f MiB at 1 minute, %.2f MiB at %d: %+.2f MiB (goal: flat)\n",
                one.heapMiB, ten.heapMiB, minutes, ten.heapMiB - one.heapMiB);
    std::printf("  log lines written: %ld\n", logLines);

    ui::Application::sharedApplication().reset();
    AppDelegate::setShared(nullptr);
    base::Log::setSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
