// The passenger's whole road headless, as the road test walks it (the app against the fake
// back-end on the virtual clock, no painting): the CPU time from the app's first start to the
// first rating, with the restarts on the way. The process's time counts the fake back-end's and
// the HTTP client's threads too; the main thread's is the app's own work. The first run (cold)
// and the median of several.
//   build/bench/bench_road [runs]
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/RoadTest.h"

namespace {

std::vector<double> processSeconds, mainThreadSeconds;

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}
double processCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class RoadBench : public test::RoadTest {};

TEST_F(RoadBench, FromTheFirstStartToTheFirstRating) {
    const double process = processCpu(), thread = threadCpu();
    walkToTheFirstRating({Car::Taxi, false, Pay::Balance});
    processSeconds.push_back(processCpu() - process);
    mainThreadSeconds.push_back(threadCpu() - thread);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(repeat, runs);
    GTEST_FLAG_SET(brief, true);
    const int failed = RUN_ALL_TESTS();
    for (std::size_t i = 0; i < processSeconds.size(); ++i)
        std::printf("run %zu: %.3f s of CPU, main thread %.3f s\n", i, processSeconds[i],
                    mainThreadSeconds[i]);
    if (processSeconds.empty()) return 1;
    // The first run is the cold one, as a real first start: nothing decoded or cached yet.
    std::printf(
        "headless road to the first rating, first run: %.3f s of CPU, main thread %.3f s (goal: "
        "under 1 s)\n",
        processSeconds.front(), mainThreadSeconds.front());
    std::printf(
        "headless road to the first rating, median of %zu runs: %.3f s of CPU, main "
        "thread %.3f s (goal: under 1 s)\n",
        processSeconds.size(), median(processSeconds), median(mainThreadSeconds));
    return failed;
}
