// How the log's redaction grows with a line's length: lines of repeated "token=1&" (every
// eighth byte starts a secret key's value) of 0.75, 1.5, 3 and 6 MB, and plain text of the same
// sizes, each redacted a few times. Prints the median time per size and per megabyte; a linear
// redactor keeps the time per megabyte flat as the size doubles.
//   build/bench/bench_log_redaction [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double medianMilliseconds(const std::string& line, int repeats) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        const auto out = base::Log::redact(line);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (out.empty()) std::abort();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string repeated(const std::string& unit, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes) out += unit;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    base::Log::addSecret("s3cr3t-login-token");
    base::Log::addSecret("80417");
    std::printf("%-10s %10s %12s %12s\n", "text", "bytes", "ms", "ms per MB");
    for (const auto& [name, unit] : {std::pair<const char*, std::string>{"token=1&", "token=1&"},
                                     {"plain", "plain text, nothing secret; "}}) {
        for (std::size_t mb4 : {3u, 6u, 12u, 24u}) {
            const auto bytes = mb4 * 1024 * 1024 / 4;
            const auto line = repeated(unit, bytes);
            const double ms = medianMilliseconds(line, repeats);
            std::printf("%-10s %10zu %12.1f %12.1f\n", name, line.size(), ms,
                        ms / (static_cast<double>(line.size()) / (1024 * 1024)));
        }
    }
}
