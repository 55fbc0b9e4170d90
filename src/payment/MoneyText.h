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

    // "16.3", "16.30", "16", "16." and "16.30元" give 1630; none for anything else (no digits,
    // a sign, more than two decimals, other characters, more than kMaxFen).
    static std::optional<long long> fen(std::string_view yuan);
    // A server value in yuan: a text as above; a number rounded to the nearest fen.
    static std::optional<long long> fen(const base::Json* value);
    // "16.30" for 1630; "-0.05" for -5.
    static std::string yuan(long long fen);
};
