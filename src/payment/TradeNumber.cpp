/*
 * Joins clock, counter and random digits into a trade number that needs no stored state between
 * runs.
 */
#include "src/payment/TradeNumber.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/base/Random.h"

std::string TradeNumber::next() {
    static std::atomic<unsigned> attempts{0};
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    char number[40];
    // Zero padding keeps the widths fixed: attempt 7 with random 42 ends in 007000042.
    std::snprintf(number, sizeof number, "%lld%03u%06u", seconds, ++attempts % 1000u,
                  static_cast<unsigned>(base::Random::between(0, 999999)));
    return number;
}
