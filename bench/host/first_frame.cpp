// Start-up of the app's process to its first painted frame, offscreen and without a web page,
// against a bare Qt program that paints one phone screen: time to the first frame and the
// process's peak memory, the median of several runs of each.
//   build/bench/bench_host_first_frame [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/host/ChildProgram.h"

namespace {

struct Measure {
    std::vector<double> milliseconds, mebibytes;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One start of `program` to its first frame; false when it never painted.
bool measureOnce(const std::string& program, Measure& into) {
    bench::ChildProgram child(program, {},
                              {"QT_QPA_PLATFORM=offscreen", "TAXI_HOST_EXIT_AFTER_FIRST_FRAME=1",
                               // Nothing answers there: the first frame needs no server.
                               "TAXI_SERVER_BASE=http://127.0.0.1:9"});
    const double ms = child.millisecondsUntil("first frame", 20);
    child.finish();
    if (ms < 0) return false;
    into.milliseconds.push_back(ms);
    into.mebibytes.push_back(child.peakMiB());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Measure app, bare;
    for (int run = 0; run < runs; ++run) {
        if (!measureOnce(TAXI_HOST_PROGRAM, app) || !measureOnce(TAXI_BARE_QT_PROGRAM, bare)) {
            std::printf("run %d: no first frame\n", run);
            return 1;
        }
        std::printf("run %d: app %.1f ms, %.1f MiB; bare Qt %.1f ms, %.1f MiB\n", run,
                    app.milliseconds.back(), app.mebibytes.back(), bare.milliseconds.back(),
                    bare.mebibytes.back());
    }
    const double appMs = median(app.milliseconds), bareMs = median(bare.milliseconds);
    const double appMiB = median(app.mebibytes), bareMiB = median(bare.mebibytes);
    std::printf("first frame: app %.1f ms, bare Qt %.1f ms: %.2fx (goal: at most 1.1x)\n", appMs,
                bareMs, appMs / bareMs);
    std::printf(
        "peak memory to the first frame: app %.1f MiB, bare Qt %.1f MiB: %.2fx (goal: "
        "under 2x)\n",
        appMiB, bareMiB, appMiB / bareMiB);
    return 0;
}
