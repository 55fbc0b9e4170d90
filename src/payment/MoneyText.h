#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Json.h"

// Money as whole fen, read exactly from the yuan texts the passenger types or the server sends.
// Going through binary floating point loses a fen on hundreds of everyday amounts (16.30 yuan
// is 1629.99994 fen in single precision), so amounts are never read as floats.
class MoneyText {
  public:
    // The largest amount taken: 100 million yuan.
    static constexpr long long kMaxFen = 10'000'000'000LL;

    // An amount the passenger typed: "16.3", "16.30", "16", "16." and "16.30元" give 1630; none
    // for anything else (no digits, a sign, more than two decimals, other characters, more
    // than kMaxFen).
    static std::optional<long long> fen(std::string_view yuan);
    // Money the server sent, in yuan: any decimal number, as a JSON number or a text ("25.555",
    // " -1", "1e2"), rounded to the fen, halves away from zero ("25.555" gives 2556). A JSON
    // number counts as the shortest decimal that reads back as it ("100.505" and 100.505 both
    // give 10051). None for a text that is no such number and for more than kMaxFen either way.
    static std::optional<long long> serverFen(std::string_view yuan);
    // As above for a decoded value; missing or null give `whenMissing`, any other kind of value
    // (a list, true) none.
    static std::optional<long long> serverFen(const base::Json* value,
                                              std::optional<long long> whenMissing);
    // "16.30" for 1630; "-0.05" for -5.
    static std::string yuan(long long fen);
};
