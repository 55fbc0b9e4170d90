#include "src/payment/TradeNumber.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/base/Random.h"

std::string TradeNumber::next() {
    static std::atomic<unsigned> attempts{0};
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    char number[40];
    std::snprintf(number, sizeof number, "%s%06u%06u", stamp, ++attempts % 1000000u,
                  static_cast<unsigned>(base::Random::between(0, 999999)));
    return number;
}
