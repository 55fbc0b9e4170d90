// Peak memory of the real program over the whole ride in the window: the host test that drives
// it (RoadInTheWindowTest: first start, sign-in, two rides paid and rated, the top-up on the
// server's page) runs as a child, and its resident peak (VmHWM) is read from /proc while it
// runs, with the peaks of the web engine's helper processes beside it. The process measured is
// the app with its window and the web engine's browser side; the fake back-end it starts is the
// server and is left out. The helpers' figure adds each one's own peak, so pages they share are
// counted more than once: an upper bound.
//
// The goal: 200 MiB for the program, what a phone gives an app in the foreground before it asks
// it to free memory; the web engine's helpers are its own processes and have none.
//   build/bench/bench_host_road_memory [runs]
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/host/ChildProgram.h"

namespace {

// A process's field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"); 0 when it is gone.
long statusKiB(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

std::string commandOf(int pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

struct Peaks {
    double appMiB = 0;      // the program's own resident peak
    double helpersMiB = 0;  // the web engine's helper processes, each at its own peak, summed
    double seconds = 0;
};

// One drive of the road; false when the road failed or did not end in time.
bool measureOnce(Peaks& peaks) {
    bench::ChildProgram child(TAXI_HOST_TEST_PROGRAM,
                              {"--gtest_filter=RoadInTheWindowTest.*", "--gtest_brief=1"}, {});
    const auto started = std::chrono::steady_clock::now();
    std::map<int, long> helperPeaks;  // pid -> VmHWM kB
    long appPeak = 0;
    double ended = -1;
    while (ended < 0) {
        appPeak = std::max(appPeak, statusKiB(child.pid(), "VmHWM"));
        for (int pid : descendantsOf(child.pid(), bench::processTable()))
            if (commandOf(pid) != "fake-backend")
                helperPeaks[pid] = std::max(helperPeaks[pid], statusKiB(pid, "VmHWM"));
        ended = child.millisecondsUntil(
            "test suite ran",
            0.25 +
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (ended < 0 && std::chrono::steady_clock::now() - started > std::chrono::minutes(4))
            break;
    }
    const bool passed = ended >= 0 && child.millisecondsUntil("[  PASSED  ]", 0.1) >= 0;
    child.finish();
    if (!passed) return false;
    peaks.appMiB = appPeak / 1024.0;
    for (const auto& [pid, kib] : helperPeaks) peaks.helpersMiB += kib / 1024.0;
    peaks.seconds = ended / 1000;
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<double> app, helpers;
    for (int run = 0; run < runs; ++run) {
        Peaks peaks;
        if (!measureOnce(peaks)) {
            std::printf("run %d: the road did not pass (run the test for its failure)\n", run);
            return 1;
        }
        app.push_back(peaks.appMiB);
        helpers.push_back(peaks.helpersMiB);
        std::printf("run %d: program %.1f MiB, web engine helpers %.1f MiB (road %.1f s)\n", run,
                    peaks.appMiB, peaks.helpersMiB, peaks.seconds);
    }
    std::printf(
        "peak memory over the whole road: program %.1f MiB (goal: under 200 MiB), web "
        "engine helpers %.1f MiB\n",
        median(app), median(helpers));
    return 0;
}
