// One tick of the home screen's nearby-car poll, without the network: the answer text of
// 60 cars of each kind is decoded, parsed into the nearby-cars record and drawn (the old car
// markers taken off the shared map, the new ones put on, their views reused). Two answers with
// the cars a little apart alternate, as the fake back-end's cars move between polls.
// Prints the median and 99th-percentile time per tick and the heap the screen holds for the
// cars once it has settled.
//   build/bench/bench_home_poll [N]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SimpleTextMeasurer.h"
#include "platform/ui/Window.h"
#include "src/network/HTTPResponseParser.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/BaseNavViewController.h"
#include "tests/support/FakeMapSearchClient.h"
#include "tests/support/FakePositionClient.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCarsPerKind = 60;

std::string answerText(double shift) {
    base::Json answer{{"flag", 1}};
    const char* kinds[] = {"taxi", "zhuan", "daijia"};
    for (int k = 0; k < 3; ++k) {
        base::Json cars = base::Json::array();
        for (int i = 0; i < kCarsPerKind; ++i) {
            char lat[32], lon[32];
            std::snprintf(lat, sizeof lat, "%.6f", 30.57 + 0.0004 * i + shift + 0.001 * k);
            std::snprintf(lon, sizeof lon, "%.6f", 114.29 + 0.0003 * i - shift);
            cars.push_back({{"latitude", lat}, {"longitude", lon}});
        }
        answer[kinds[k]] = cars;
    }
    return answer.dump();
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    constexpr int kWarmUp = 100;

    // The screen as the app shows it, on a virtual clock, with no server to talk to: the
    // requests it sends at load fail quietly and the poll timer is never advanced.
    auto clock = std::make_shared<base::VirtualClock>();
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(clock));
    base::Log::setSink([](const std::string&) {});
    auto settings = base::Settings::load(base::Settings::defaultPath())->all();
    settings["serverBase"] = "http://127.0.0.1:9";
    base::Settings::setShared(std::make_shared<base::Settings>(settings));
    ui::TextMeasurer::setCurrent(std::make_shared<ui::SimpleTextMeasurer>());
    auto position = FakePositionClient::install();
    auto searches = FakeMapSearchClient::install();
    auto window = ui::Window::create(ui::Screen::bounds());
    window->makeKeyAndVisible();
    auto home = HomePageViewController::create();
    window->setRootViewController(BaseNavViewController::create(home));
    base::RunLoop::main().runPending();
    position->sendFix(30.58, 114.30);
    base::RunLoop::main().runPending();

    const std::string answers[] = {answerText(0), answerText(0.00005)};
    std::vector<double> ticks;
    ticks.reserve(n);
    std::size_t heapAfterWarmUp = 0;
    const std::size_t heapBefore = heapInUse();
    for (int i = 0; i < kWarmUp + n; ++i) {
        const auto start = Clock::now();
        const auto decoded = base::Json::parse(answers[i % 2], nullptr, false);
        auto entity = HTTPResponseParser::parserCarLocationWithObject(decoded);
        home->CarPositionNearEntity = entity;
        home->initCarAnnotation(entity);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (i == kWarmUp) heapAfterWarmUp = heapInUse();
        if (i >= kWarmUp) ticks.push_back(us);
    }
    const std::size_t heapAfter = heapInUse();
    const double med = percentile(ticks, 0.5);

    std::printf("home poll tick, %d cars of each kind (%zu shown), %d ticks\n", kCarsPerKind,
                home->carAnnotations.size(), n);
    std::printf("  time per tick: median %.1f us, p99 %.1f us\n", med, percentile(ticks, 0.99));
    std::printf("  share of a core at one tick per 2 s: %.4f%%\n", med / 2e6 * 100);
    std::printf("  heap held for the cars (record, markers, views): %.1f KiB\n",
                (static_cast<double>(heapAfterWarmUp) - static_cast<double>(heapBefore)) / 1024);
    std::printf("  heap growth over the measured ticks: %.1f KiB\n",
                (static_cast<double>(heapAfter) - static_cast<double>(heapAfterWarmUp)) / 1024);
    std::printf("  marker views waiting for reuse: %zu\n",
                home->mapView->mapView->reuseQueueSize(ZRMapView::kNearCarReuseIdentifier));

    window->setRootViewController(nullptr);
    ZRMapView::setShared(nullptr);
    FakeMapSearchClient::uninstall();
    FakePositionClient::uninstall();
    return 0;
}
