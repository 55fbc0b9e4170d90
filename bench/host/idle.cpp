// CPU the real program uses on a screen where the passenger only looks, counting the program and
// its helper processes:
// - home: started offscreen against the fake back-end, left to reach the home screen and
//   settle, then watched for a while with the nearby cars (polled every 2 seconds) standing
//   still, and again with them moving;
// - waiting: started in a window of its own X server (Xvfb), walked by mouse and keyboard
//   (xdotool) from the first start through the sign-in, the place search and the confirmation
//   to the call, then watched on the waiting screen (its clock turning, its rings spreading, the
//   order polled every 2 seconds) while no driver takes the order. Then, on the same X server for
//   the same time, a bare Qt program showing the same two animations as cheaply as Qt allows
//   (bench/host/reference/bare_qt_waiting.cpp): the floor of any program that animates so, and
//   the app's CPU as a multiple of it. The X server's own CPU is shown beside each.
//   build/bench/bench_host_idle [home|waiting] [seconds watched] [program, else this build's]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/host/ChildProgram.h"
#include "platform/base/Settings.h"
#include "src/network/Endpoints.h"
#include "tools/fake_backend/FakeBackend.h"
#include "tools/fake_backend/RoutesAccount.h"
#include "tools/fake_backend/RoutesHome.h"
#include "tools/fake_backend/RoutesMapSearch.h"
#include "tools/fake_backend/RoutesTrip.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Watch {
    double cpu = 0, wall = 0;
    std::optional<std::size_t> polls;  // the requests to the polled path meanwhile, when counted
    double serverCpu = -1;             // the X server's meanwhile, when there is one
    double percent() const { return wall > 0 ? 100 * cpu / wall : 0; }
};

// The CPU the program's processes use over `seconds` (and the X server's meanwhile, when
// given), and the requests to `polled` meanwhile (when given).
Watch watch(const bench::ChildProgram& program, const bench::ChildProgram* server, double seconds,
            const fake::FakeBackend* backend = nullptr, const std::string& polled = {}) {
    const auto polls = backend ? backend->requestCount(polled) : 0;
    const double before = program.cpuSecondsOfTree();
    const double serverBefore = server ? server->cpuSecondsOfTree() : 0;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    Watch w;
    w.cpu = program.cpuSecondsOfTree() - before;
    if (server) w.serverCpu = server->cpuSecondsOfTree() - serverBefore;
    w.wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (backend) w.polls = backend->requestCount(polled) - polls;
    return w;
}

void print(const char* what, const Watch& w, const char* goal) {
    std::printf("%s: %.3f s of CPU in %.1f s", what, w.cpu, w.wall);
    if (w.polls) std::printf(" (%zu polls)", *w.polls);
    std::printf(": %.2f%% of a core%s", w.percent(), goal);
    if (w.serverCpu >= 0) std::printf("; the X server %.2f%%", 100 * w.serverCpu / w.wall);
    std::printf("\n");
}

// The machine's load (the mean number of runnable processes over the last minute).
double machineLoad() {
    double load = -1;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = -1;
        std::fclose(file);
    }
    return load;
}

bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(long(seconds * 1000)));
}

// A program's full path from $PATH; empty when it is not installed.
std::string installed(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// A user's own first start: no stored user, no stored launch image.
struct FirstStart {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("taxi-idle-bench-" + std::to_string(::getpid()));
    FirstStart() { std::filesystem::create_directories(home); }
    ~FirstStart() { std::filesystem::remove_all(home); }
    std::vector<std::string> environment(const fake::FakeBackend& backend) const {
        return {"TAXI_SERVER_BASE=" + backend.baseUrl(), "HOME=" + home.string(),
                "XDG_DATA_HOME=" + (home / "data").string(),
                "XDG_CONFIG_HOME=" + (home / "config").string()};
    }
};

int home(fake::FakeBackend& backend, const std::string& program, double watched) {
    constexpr const char* kCars = Endpoints::kNearbyCars;
    FirstStart start;
    auto environment = start.environment(backend);
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    bench::ChildProgram app(program, {}, environment);
    // The home screen polls the nearby cars once it shows.
    if (!waitUntil([&] { return backend.requestCount(kCars) > 0 || !app.running(); }, 30) ||
        backend.requestCount(kCars) == 0) {
        std::printf("the home screen never polled the nearby cars\n");
        return 1;
    }
    pause(3);  // let start-up work finish

    // Still: the same cars at every poll. Then live: the fake back-end's cars circle.
    const auto position = base::Settings::load(base::Settings::defaultPath());
    const auto stillCars = fake::RoutesHome::nearbyCars(position->number("position.latitude"),
                                                        position->number("position.longitude"), 0);
    backend.script(kCars, fake::FakeAnswer::json(stillCars));
    pause(3);
    const Watch still = watch(app, nullptr, watched, &backend, kCars);
    backend.clearScripts();
    const Watch live = watch(app, nullptr, watched, &backend, kCars);

    app.terminate();
    app.finish();
    print("home screen, cars still", still, " (goal: under 0.3%)");
    print("home screen, cars moving", live, "");
    return 0;
}

// --- The waiting screen ----------------------------------------------------------------------

// An X server of the bench's own on the first free display number.
class OwnDisplay {
  public:
    bool start() {
        const std::string xvfb = installed("Xvfb");
        if (xvfb.empty()) return false;
        for (int n = 90; n < 130; ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (std::filesystem::exists(lock)) continue;
            number_ = n;
            server_ = std::make_unique<bench::ChildProgram>(
                xvfb,
                std::vector<std::string>{name(), "-screen", "0", "1280x1400x24", "-nolisten",
                                         "tcp"},
                std::vector<std::string>{});
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (waitUntil([&] { return std::filesystem::exists(socket) || !server_->running(); },
                          10) &&
                server_->running())
                return true;
        }
        return false;
    }
    ~OwnDisplay() {
        if (server_) server_->terminate();
    }
    std::string name() const { return ":" + std::to_string(number_); }
    const bench::ChildProgram* server() const { return server_.get(); }

  private:
    int number_ = 0;
    std::unique_ptr<bench::ChildProgram> server_;
};

// The passenger's hand on the display: clicks at points of the app's window (drawn at
// kScale pixels a point, at the top left of a display without a window manager) and typing.
class Hand {
  public:
    static constexpr int kScale = 2;

    explicit Hand(std::string display) : display_(std::move(display)) {}
    bool ready() const { return !xdotool_.empty(); }

    bool click(double x, double y) const {
        return run({"search", "--sync", "--onlyvisible", "--name", "乘客端", "mousemove",
                    "--window", "%1", std::to_string(int(x * kScale)),
                    std::to_string(int(y * kScale)), "click", "1"});
    }
    bool type(const std::string& text) const { return run({"type", "--delay", "60", text}); }

  private:
    bool run(const std::vector<std::string>& arguments) const {
        bench::ChildProgram tool(xdotool_, arguments, {"DISPLAY=" + display_});
        tool.finish(20);
        return WIFEXITED(tool.exitStatus()) && WEXITSTATUS(tool.exitStatus()) == 0;
    }

    std::string display_;
    std::string xdotool_ = installed("xdotool");
};

// One step of the walk: what the passenger does, then what the back-end must have been asked
// (an empty path: a pause for the screen to slide in).
struct Step {
    const char* what;
    std::function<bool(const Hand&)> act;
    std::string awaited;
};

int waiting(fake::FakeBackend& backend, const std::string& program, double watched) {
    OwnDisplay display;
    if (!display.start()) {
        std::printf("cannot start an X server (Xvfb, from scripts/install-deps.sh)\n");
        return 1;
    }
    const Hand hand(display.name());
    if (!hand.ready()) {
        std::printf("xdotool is not installed (scripts/install-deps.sh)\n");
        return 1;
    }
    // The order stays unanswered: no driver takes it while the screen is watched.
    fake::TripLife::of(backend)->setAutomatic(false);

    FirstStart start;
    auto environment = start.environment(backend);
    environment.push_back("DISPLAY=" + display.name());
    environment.push_back("QT_QPA_PLATFORM=xcb");
    // The sign-in's secrets go to the file store in the bench's own folder, not to a keyring.
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=");
    bench::ChildProgram app(program, {"--scale=" + std::to_string(Hand::kScale)}, environment);
    if (!waitUntil(
            [&] { return backend.requestCount(Endpoints::kNearbyCars) > 0 || !app.running(); },
            30) ||
        backend.requestCount(Endpoints::kNearbyCars) == 0) {
        std::printf("the home screen never polled the nearby cars\n");
        return 1;
    }
    pause(3);  // the banners come over the home screen

    const std::string placeSearch = std::string(fake::RoutesMapSearch::kPrefix) + "/place/text";
    // Points of the 375 x 667 window, as the screens lay out their controls.
    const Step walk[] = {
        // The banners' close button lies over the sign-in button: a first click closes them
        // (when they show), the second opens the sign-in.
        {"close the banners", [](const Hand& h) { return h.click(333, 42); }, ""},
        {"open the sign-in", [](const Hand& h) { return h.click(333, 42); }, ""},
        {"type the phone number",
         [](const Hand& h) { return h.click(200, 155) && h.type(fake::kPhoneWithNickname); }, ""},
        {"ask for the SMS code", [](const Hand& h) { return h.click(314, 205); },
         Endpoints::kSendCaptcha},
        {"type the SMS code",
         [](const Hand& h) { return h.click(100, 205) && h.type(fake::kSandboxSmsCode); }, ""},
        {"sign in", [](const Hand& h) { return h.click(187, 269); }, Endpoints::kLogin},
        {"open the place search (现在用车)", [](const Hand& h) { return h.click(155, 626); }, ""},
        {"search for a station", [](const Hand& h) { return h.click(190, 42) && h.type("站"); },
         placeSearch},
        {"choose the first place", [](const Hand& h) { return h.click(190, 143); }, ""},
        {"call a taxi (呼叫出租车)", [](const Hand& h) { return h.click(187, 626); },
         Endpoints::kCallCar},
        {"reach the waiting screen", [](const Hand&) { return true; }, Endpoints::kOrderState},
    };
    for (const Step& step : walk) {
        const std::size_t before = step.awaited.empty() ? 0 : backend.requestCount(step.awaited);
        const bool done =
            step.act(hand) &&
            (step.awaited.empty() ||
             waitUntil([&] { return backend.requestCount(step.awaited) > before; }, 15));
        if (!done || !app.running()) {
            std::printf("the walk to the waiting screen stopped at: %s\n", step.what);
            return 1;
        }
        pause(1.5);  // the next screen slides in
    }
    pause(3);  // the waiting screen settles

    // The screen asks whether to call again after 179 seconds: the watch ends before.
    const double seconds = std::min(watched, 150.0);
    const double loadBefore = machineLoad();
    const Watch w = watch(app, display.server(), seconds, &backend, Endpoints::kOrderState);
    app.terminate();
    app.finish();

    // The yardstick, on the same X server for the same time.
    bench::ChildProgram bare(TAXI_BARE_QT_WAITING_PROGRAM, {},
                             {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb"});
    pause(3);  // its window shows
    const Watch floor = bare.running() ? watch(bare, display.server(), seconds) : Watch{};
    bare.terminate();
    bare.finish();
    const double loadAfter = machineLoad();

    print("waiting screen", w, " (goal: under 0.3%)");
    if (floor.cpu <= 0) {
        std::printf("the bare Qt program did not run\n");
        return 1;
    }
    print("bare Qt program, the same two animations", floor, "");
    std::printf("the app uses %.2f times the bare program's CPU (goal: at most 1.5)\n",
                w.percent() / floor.percent());
    std::printf("machine load: %.2f before, %.2f after\n", loadBefore, loadAfter);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string mode = "home";
    if (!arguments.empty() && (arguments[0] == "home" || arguments[0] == "waiting")) {
        mode = arguments[0];
        arguments.erase(arguments.begin());
    }
    const double watched = !arguments.empty() ? std::max(5.0, std::atof(arguments[0].c_str())) : 30;
    const std::string program = arguments.size() > 1 ? arguments[1] : TAXI_HOST_PROGRAM;

    fake::FakeBackend backend;
    if (!backend.start()) {
        std::fprintf(stderr, "cannot start the fake back-end\n");
        return 1;
    }
    const int status =
        mode == "waiting" ? waiting(backend, program, watched) : home(backend, program, watched);
    backend.stop();
    return status;
}
