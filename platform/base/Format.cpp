#include "platform/base/Format.h"

#include <locale.h>
#include <charconv>
#include <cmath>
#include <cstdarg>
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

// As "%.7g": seven significant digits, trailing zeros dropped.
std::string Format::singlePrecision(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
}

std::string Format::printf(const char* pattern, ...) {
    // The "C" locale object is built into the C library: making it allocates nothing.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const locale_t previous = uselocale(cLocale);
    va_list arguments;
    va_start(arguments, pattern);
    va_list again;
    va_copy(again, arguments);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, pattern, arguments);
    std::string text;
    if (length > 0 && static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    }
    va_end(again);
    va_end(arguments);
    uselocale(previous);
    return text;
}

}  // namespace base
