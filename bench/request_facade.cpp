// How much the request facade costs over a bare HTTP POST: N sign-in requests through
// HTTPRequestManager (form text, POST, completion on the main loop, JSON decoding, the sign-in
// record) against the fake back-end, and the same N bodies by a bare libcurl POST with one
// reused handle, taken in turns of 50 so that both meet the same load on a busy machine. Prints
// both medians, their ratio, how many TCP connections each opened and the main thread's CPU time
// per request (steadier than the times on a busy machine: the app's own work without the waits).
// With "facade" or "bare" only that side runs (to profile it).
//   build/bench/bench_request_facade [N] [facade|bare]
#include <curl/curl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/net/HttpClient.h"
#include "src/network/HTTPRequestManager.h"
#include "src/network/NetworkService.h"
#include "tools/fake_backend/FakeBackend.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The CPU time this thread used so far, in microseconds.
double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const std::string only = argc > 2 ? argv[2] : "";
    const bool runFacade = only != "bare";
    const bool runBare = only != "facade";
    constexpr int kWarmUp = 50;

    fake::FakeBackend backend;
    if (!backend.start()) {
        std::fprintf(stderr, "cannot start the fake back-end\n");
        return 1;
    }
    const std::string path = "passenger_v_1_2/user/login";
    backend.script(path, fake::FakeAnswer::json({{"flag", 1},
                                                 {"uid", 25},
                                                 {"phone", "13800000000"},
                                                 {"token", "d920c9470ab0e4b1b0ef381af9382f07"},
                                                 {"valcode", "4711"},
                                                 {"nickname", "小明"}}));
    auto settings = base::Settings::load(base::Settings::defaultPath())->all();
    settings["serverBase"] = backend.baseUrl();
    base::Settings::setShared(std::make_shared<base::Settings>(settings));
    base::Log::setSink(
        [](const std::string&) {});  // lines are still made and redacted, not printed

    const base::Json fields = {
        {"phone", "13800000000"}, {"valcode", "4711"}, {"decode", "1a0018970a8f1b8d2f4"}};
    auto& loop = base::RunLoop::main();
    auto& manager = HTTPRequestManager::sharedHTTPRequestManager();
    int failures = 0;
    const auto throughFacade = [&] {
        bool done = false;
        const auto start = Clock::now();
        manager.userLoginWithParams(
            fields,
            [&](const Answer& a) {
                done = true;
                if (!a.record<ZRLoginEntity>()) ++failures;
            },
            [&](const Answer&) {
                done = true;
                ++failures;
            });
        loop.runUntil([&] { return done; }, 10);
        return microsecondsSince(start);
    };

    CURL* handle = curl_easy_init();
    const std::string url = HTTPRequestManager::urlForPath(path);
    const std::string body = NetworkService::paramsStringWithDictionary(fields);
    std::string answer;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    long bareConnections = 0;
    const auto bareCurl = [&] {
        answer.clear();
        const auto start = Clock::now();
        if (curl_easy_perform(handle) != CURLE_OK) ++failures;
        const double us = microsecondsSince(start);
        long connects = 0;
        curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &connects);
        bareConnections += connects;
        return us;
    };

    for (int i = 0; i < kWarmUp; ++i) {
        if (runFacade) throughFacade();
        if (runBare) bareCurl();
    }
    std::vector<double> facade, bare;
    facade.reserve(n);
    bare.reserve(n);
    double facadeCpu = 0, bareCpu = 0;
    constexpr int kTurn = 50;
    for (int done = 0; done < n;) {
        const int turn = std::min(kTurn, n - done);
        const double start = threadCpuMicroseconds();
        for (int i = 0; runFacade && i < turn; ++i) facade.push_back(throughFacade());
        const double between = threadCpuMicroseconds();
        for (int i = 0; runBare && i < turn; ++i) bare.push_back(bareCurl());
        facadeCpu += between - start;
        bareCpu += threadCpuMicroseconds() - between;
        done += turn;
    }
    curl_easy_cleanup(handle);
    const long facadeConnections = net::HttpClient::shared().connectionsOpened();

    std::printf("requests:            %d (after %d to warm up), failures: %d\n", n, kWarmUp,
                failures);
    if (runFacade)
        std::printf("facade median:       %.1f us  (TCP connections opened: %ld; CPU %.1f us)\n",
                    median(facade), facadeConnections, facadeCpu / n);
    if (runBare)
        std::printf("bare libcurl median: %.1f us  (TCP connections opened: %ld; CPU %.1f us)\n",
                    median(bare), bareConnections, bareCpu / n);
    if (runFacade && runBare)
        std::printf("ratio facade/bare:   %.2fx (goal: at most 1.2x); CPU %.2fx\n",
                    median(facade) / median(bare), facadeCpu / bareCpu);
    base::Log::setSink(nullptr);
    backend.stop();
    return failures == 0 ? 0 : 1;
}
