#include "platform/base/Format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace base {

std::string Format::number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18) {
        if (value == 0) return "0";  // also for -0.0
        return std::to_string(static_cast<std::int64_t>(value));
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Format::fixed(double value, int decimals) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, value);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", decimals < 0 ? 0 : decimals, value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

}  // namespace base
