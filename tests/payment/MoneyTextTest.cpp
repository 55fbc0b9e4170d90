// Amounts are read to the fen from their text and written back without loss.
#include <gtest/gtest.h>

#include <set>

#include "src/payment/MoneyText.h"
#include "src/payment/TradeNumber.h"

namespace {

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

TEST(MoneyText, ReadsServerNumbersAndWritesYuan) {
    const base::Json values = {{"text", "25.6"},
                               {"number", 25.6},
                               {"whole", 30},
                               {"negative", -1},
                               {"list", base::Json::array()}};
    EXPECT_EQ(MoneyText::fen(&values["text"]), 2560);
    EXPECT_EQ(MoneyText::fen(&values["number"]), 2560);
    EXPECT_EQ(MoneyText::fen(&values["whole"]), 3000);
    EXPECT_EQ(MoneyText::fen(&values["negative"]), std::nullopt);
    EXPECT_EQ(MoneyText::fen(&values["list"]), std::nullopt);
    EXPECT_EQ(MoneyText::fen(nullptr), std::nullopt);
    for (long long fen = 0; fen <= 10000; ++fen)
        ASSERT_EQ(MoneyText::fen(std::string_view(MoneyText::yuan(fen))), fen);
    EXPECT_EQ(MoneyText::yuan(-5), "-0.05");
}

TEST(TradeNumber, EveryAttemptGetsItsOwnShortNumber) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const auto number = TradeNumber::next();
        ASSERT_LE(number.size(), 32u);
        ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
        ASSERT_TRUE(seen.insert(number).second) << number;
    }
}

}  // namespace
