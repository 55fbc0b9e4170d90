#include "src/model/NumberValue.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "src/common/SafeReaders.h"

namespace {
// The leading decimal number of a text ("100.50", " -3.5元", "1e2"); 0 when it has none.
// Not strtod: that reads hexadecimal, "inf" and "nan", and follows the process's locale, which
// the desktop host sets from the environment (a decimal comma would cut "100.50" to 100).
double leadingDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}
}  // namespace

double NumberValue::doubleValue() const {
    if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
    if (value_.is_number()) return value_.get<double>();
    if (value_.is_string()) return leadingDecimal(value_.get_ref<const std::string&>());
    return 0;
}

long long NumberValue::integerValue() const {
    return safeInteger(&value_, 0);
}

std::string NumberValue::text() const {
    if (!hasValue()) return {};
    return safeString(&value_);
}
