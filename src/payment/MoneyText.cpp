/*
 * Converts between yuan texts and whole fen using integer arithmetic. One reader is strict and
 * takes the typed form; the other takes decimal texts with sign and exponent, and the JSON
 * overload turns each number into text before handing it to that reader. Both return none for what
 * they can't read or what exceeds kMaxFen, while the writer goes the opposite way and takes any
 * fen value. No state is kept between calls.
 */
#include "src/payment/MoneyText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

std::optional<long long> MoneyText::fen(std::string_view yuan) {
    // One trailing unit is taken off by its byte length, since the sign takes several bytes in
    // UTF-8.
    if (yuan.ends_with("元")) yuan.remove_suffix(std::string_view("元").size());
    long long whole = 0;
    std::size_t i = 0;
    for (; i < yuan.size() && yuan[i] >= '0' && yuan[i] <= '9'; ++i) {
        whole = whole * 10 + (yuan[i] - '0');
        // Checking after each digit keeps whole at 100,000,000 or less, so the next multiplication
        // can't overflow however long the text is.
        if (whole * 100 > kMaxFen) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    long long cents = 0;
    if (i < yuan.size()) {
        if (yuan[i] != '.') return std::nullopt;
        const std::string_view decimals = yuan.substr(i + 1);
        if (decimals.size() > 2) return std::nullopt;
        for (std::size_t d = 0; d < 2; ++d) {
            // Missing decimals count as zeros: for "16.3" the loop sees 3 and then 0, so cents is
            // 30 and not 3, and "16." gives 00.
            const char c = d < decimals.size() ? decimals[d] : '0';
            if (c < '0' || c > '9') return std::nullopt;
            cents = cents * 10 + (c - '0');
        }
    }
    const long long total = whole * 100 + cents;
    // The check in the loop sees whole yuan alone; "100000000.01" passes it and is stopped here.
    if (total > kMaxFen) return std::nullopt;
    return total;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// The digits are kept as text, so any number of decimals rounds exactly: the value is
// digits x 10^scale fen, and the first digit past the fen decides the rounding.
std::optional<long long> MoneyText::serverFen(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;
    long long decimals = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) digits.push_back(text[i]);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++decimals) digits.push_back(text[i]);
    }
    // At least one digit is needed on either side of the point, so "5." and ".5" are read while
    // "." and "-" are not.
    if (digits.empty()) return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        const std::size_t first = i;
        // Past a million the number is either no amount or 0 whatever follows.
        for (; i < text.size() && isDigit(text[i]); ++i)
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
        if (i == first) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    // Leading zeros would spoil the digit count below. "0.05" becomes "5" with 2 decimals, which
    // leaves 1 + 0 - 2 + 2 = 1 digit of whole fen. For a text of zeros the search finds nothing
    // and the erase empties the string.
    digits.erase(0, digits.find_first_not_of('0'));
    const long long size = static_cast<long long>(digits.size());
    const long long wholeDigits = size + exponent - decimals + 2;  // digits of the whole fen
    if (wholeDigits > 11) return std::nullopt;                     // at least 10^11 fen
    long long fen = 0;
    // Positions past the stored digits count as 0: "1e2" has one digit but 1 + 2 + 2 = 5 whole
    // ones, giving 10000 fen.
    for (long long d = 0; d < wholeDigits; ++d)
        fen = fen * 10 + (d < size ? digits[static_cast<std::size_t>(d)] - '0' : 0);
    // With wholeDigits at 0 the first digit still rounds, so "0.005" gives 1 fen; below 0 the
    // value is under a tenth of a fen and stays 0.
    if (wholeDigits >= 0 && wholeDigits < size &&
        digits[static_cast<std::size_t>(wholeDigits)] >= '5')
        ++fen;
    if (fen > kMaxFen) return std::nullopt;
    // The sign is applied after rounding, so "-25.555" gives -2556.
    return negative ? -fen : fen;
}

std::optional<long long> MoneyText::serverFen(const base::Json* value,
                                              std::optional<long long> whenMissing) {
    if (!value || value->is_null()) return whenMissing;
    if (value->is_string())
        return serverFen(std::string_view(value->get_ref<const std::string&>()));
    // Unsigned is asked first so that values above the signed 64-bit range are not squeezed into
    // int64_t.
    if (value->is_number_unsigned()) return serverFen(std::to_string(value->get<std::uint64_t>()));
    if (value->is_number_integer()) return serverFen(std::to_string(value->get<std::int64_t>()));
    if (!value->is_number_float()) return std::nullopt;
    const double yuan = value->get<double>();
    if (!std::isfinite(yuan)) return std::nullopt;
    char shortest[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // It may choose exponent form such as "1e+20", which the text reader understands.
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, yuan);
    if (written.ec != std::errc()) return std::nullopt;
    return serverFen(std::string_view(shortest, static_cast<std::size_t>(written.ptr - shortest)));
}

std::string MoneyText::yuan(long long fen) {
    const bool negative = fen < 0;
    // Negating in unsigned arithmetic is defined even for the smallest long long, whose positive
    // value doesn't fit the signed type.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(fen)
                                                  : static_cast<unsigned long long>(fen);
    std::string cents = std::to_string(magnitude % 100);
    // Without the padding 1605 fen would read "16.5" and not "16.05".
    if (cents.size() < 2) cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}
