// Amounts are read to the fen from their text and written back without loss.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <set>

#include "src/payment/MoneyText.h"
#include "src/payment/TradeNumber.h"

namespace {

// As the system clock has it (time() may lag it by a tick).
long long secondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(MoneyText, ReadsYuanTextsToTheFen) {
    struct Case {
        const char* text;
        std::optional<long long> fen;
    };
    const Case cases[] = {
        {"16.30", 1630},
        {"16.3", 1630},
        {"16", 1600},
        {"16.", 1600},
        {"0.01", 1},
        {"0.53", 53},
        {"10.15", 1015},
        {"007", 700},
        {"25.6元", 2560},
        {"100000000", 10'000'000'000LL},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"1.234", std::nullopt},
        {"-1", std::nullopt},
        {"1,5", std::nullopt},
        {"1e3", std::nullopt},
        {" 1", std::nullopt},
        {"100000000.01", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"元", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoneyText::fen(std::string_view(c.text)), c.fen) << c.text;
}

// Money from the server: any decimal number, rounded to the fen with halves away from zero, and
// nothing that is no number.
TEST(MoneyText, ReadsServerMoneyToTheFen) {
    struct Case {
        base::Json value;
        std::optional<long long> fen;
    };
    const Case cases[] = {
        {25.6, 2560},
        {"25.60", 2560},
        {25.830000000000002, 2583},
        {"25.555", 2556},
        {"100.505", 10051},
        {100.505, 10051},  // as the server wrote it, not its nearest binary value
        {1e2, 10000},
        {"1e2", 10000},
        {30, 3000},
        {" 16.3 ", 1630},
        {".5", 50},
        {"0.004999", 0},
        {"-0.005", -1},
        {-1, -100},
        {"-25.555", -2556},
        {"0.00500000000000000000000000001", 1},
        {"100000000", MoneyText::kMaxFen},
        {"1e-400", 0},
        {nullptr, 0},  // the reader's value for missing or null, here 0
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"25.6元", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"1e", std::nullopt},
        {"100000000.01", std::nullopt},
        {1e308, std::nullopt},
        {-1e308, std::nullopt},
        {"1e999999999999999999999", std::nullopt},
        {true, std::nullopt},
        {base::Json::array(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoneyText::serverFen(&c.value, 0), c.fen) << c.value.dump();
    EXPECT_EQ(MoneyText::serverFen(nullptr, std::nullopt), std::nullopt);
    for (long long fen = 0; fen <= 10000; ++fen)
        ASSERT_EQ(MoneyText::fen(std::string_view(MoneyText::yuan(fen))), fen);
    EXPECT_EQ(MoneyText::yuan(-5), "-0.05");
}

// A top-up's trade number: the seconds since 1970 first, digits only, at most 19 of them so that
// a server may keep it as a 64-bit integer, and another for every attempt.
TEST(TradeNumber, EveryAttemptGetsItsOwnNumberThatStartsWithTheSeconds) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const auto before = std::to_string(secondsSince1970());
        const auto number = TradeNumber::next();
        const auto after = std::to_string(secondsSince1970());
        ASSERT_LE(number.size(), 19u) << number;
        ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
        ASSERT_TRUE(number.starts_with(before) || number.starts_with(after)) << number;
        std::int64_t asInteger = 0;
        const auto read = std::from_chars(number.data(), number.data() + number.size(), asInteger);
        ASSERT_TRUE(read.ec == std::errc() && read.ptr == number.data() + number.size()) << number;
        ASSERT_TRUE(seen.insert(number).second) << number;
    }
}

}  // namespace
