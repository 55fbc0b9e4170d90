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

// to_chars rounds as printf does in the "C" locale; printf itself would follow the locale the
// desktop host takes from the environment and could write a decimal comma.
std::string Format::fixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    std::string buffer(static_cast<std::size_t>(330 + decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return {};
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

std::string Format::singlePrecision(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

}  // namespace base
