/*
 * Reads values out of decoded JSON whose types may differ from what the caller expects. The
 * overloads with a key look the value up through jsonValue and pass the pointer to the overload
 * that does the conversion, so an absent key and an explicit null end in the same branch. Numbers
 * that do not fit the result are clamped instead of wrapping.
 */
#include "src/common/SafeReaders.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/base/Format.h"

namespace {
bool missing(const base::Json* value) {
    return value == nullptr || value->is_null();
}

std::string numberText(const base::Json& value) {
    // Booleans become "1" and "0", in line with safeInteger, which gives 1 and 0 for them.
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    // The integer test holds for unsigned values too, so the inner test picks the type; reading a
    // value above the signed maximum as signed would give a wrong number.
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    return base::Format::number(value.get<double>());
}

// Casting a double outside the range of long long is undefined, so NaN gives 0 and the ends are
// clamped first. The bound 9.2e18 lies a little below the real limit of about 9.223e18. Truncation
// goes towards zero: -2.7 gives -2.
long long integerPart(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18) return std::numeric_limits<long long>::max();
    if (value <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::trunc(value));
}
}  // namespace

long long leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Takes one sign at most: "-12.7" gives -12, while "--5" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long result = 0;
    constexpr long long kMax = std::numeric_limits<long long>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, so result never overflows. The maximum ends in 807: after
        // 922337203685477580 a digit 7 still fits, while an 8 makes the right side
        // 922337203685477579 and clamps.
        if (result > (kMax - digit) / 10)
            return negative ? std::numeric_limits<long long>::min() : kMax;
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

// The pointer leads into `object`, so it is good only while that object lives and is not changed;
// do not keep one taken from a temporary.
const base::Json* jsonValue(const base::Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string safeString(const base::Json* value, const std::optional<std::string>& fallback) {
    if (missing(value)) return fallback.value_or(std::string());
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number() || value->is_boolean()) return numberText(*value);
    return base::jsonText(*value);
}

std::string safeString(const base::Json& object, std::string_view key,
                       const std::optional<std::string>& fallback) {
    return safeString(jsonValue(object, key), fallback);
}

base::Json safeNumber(const base::Json* value, const base::Json& fallback) {
    if (missing(value)) return fallback.is_null() ? base::Json(0) : fallback;
    // Not converted, so a caller must still check the type before doing arithmetic with it.
    return *value;
}

base::Json safeNumber(const base::Json& object, std::string_view key, const base::Json& fallback) {
    return safeNumber(jsonValue(object, key), fallback);
}

base::Json safeArray(const base::Json* value, const base::Json& fallback) {
    if (missing(value)) return fallback.is_null() ? base::Json::array() : fallback;
    // The fallback stands in only for a missing value; a value of another kind gives an empty list
    // even when a fallback was passed.
    if (value->is_array()) return *value;
    return base::Json::array();
}

base::Json safeArray(const base::Json& object, std::string_view key, const base::Json& fallback) {
    return safeArray(jsonValue(object, key), fallback);
}

long long safeInteger(const base::Json* value, long long fallback) {
    if (missing(value)) return fallback;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    // Must come before the integer test, which is true for unsigned values as well; a value above
    // the signed maximum is clamped to it.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(u);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) return integerPart(value->get<double>());
    // A text without leading digits gives 0, not the fallback: "abc" with a fallback of 5 is 0.
    if (value->is_string()) return leadingInteger(value->get_ref<const std::string&>());
    return fallback;
}

long long safeInteger(const base::Json& object, std::string_view key, long long fallback) {
    return safeInteger(jsonValue(object, key), fallback);
}
