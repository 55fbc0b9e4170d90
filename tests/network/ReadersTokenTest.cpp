/*
 * Checks the tolerant readers that take values out of server answers, the MD5 helpers, and the
 * request token built on those digests. The token tests recompute the expected text with
 * md5String, so a broken digest makes them fail as well. GetToken takes its key from the shared
 * settings and its positions from a replaceable source, both process-wide, and the fixture sets up
 * the former and restores both after each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "src/common/SafeReaders.h"
#include "src/common/StringMD5.h"
#include "src/network/GetToken.h"

namespace {

using base::Json;

// Null and missing keys take the fallback, or an empty text when there is none. Other values are
// turned into text: true gives "1", a list gives its JSON, and 12345678901 keeps its digits
// although it exceeds 32 bits.
TEST(SafeReadersTest, StringReader) {
    const Json answer =
        Json::parse(R"({"n":7,"f":2.5,"s":"x","null":null,"list":[1],"t":true,"big":12345678901})");
    struct Case {
        const char* key;
        std::optional<std::string> fallback;
        std::string expected;
    };
    const Case cases[] = {
        {"n", std::nullopt, "7"},      {"f", std::nullopt, "2.5"},
        {"s", std::nullopt, "x"},      {"null", "0.00", "0.00"},
        {"null", std::nullopt, ""},    {"missing", "d", "d"},
        {"missing", std::nullopt, ""}, {"list", std::nullopt, "[1]"},
        {"t", std::nullopt, "1"},      {"big", std::nullopt, "12345678901"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeString(answer, c.key, c.fallback), c.expected) << c.key;
    EXPECT_EQ(safeString(Json::array({1}), "n"), "");  // a list has no keys
    // The second argument acts as the fallback here, not as a key: with no value to read, it comes
    // back itself.
    EXPECT_EQ(safeString(nullptr, "x"), "x");
}

TEST(SafeReadersTest, NumberArrayAndIntegerReaders) {
    const Json answer = Json::parse(
        R"({"n":7,"f":-2.9,"s":"25","s2":"3.7abc","word":"abc","null":null,"list":[1,2],"dict":{"a":1},
                        "sp":"  -12","one":"1","onef":1.0,"yes":true})");
    EXPECT_EQ(safeNumber(answer, "n"), 7);
    EXPECT_EQ(safeNumber(answer, "s"), "25");  // a text stays a text
    EXPECT_EQ(safeNumber(answer, "null"), 0);
    EXPECT_EQ(safeNumber(answer, "missing", 5), 5);

    EXPECT_EQ(safeArray(answer, "list"), Json::array({1, 2}));
    EXPECT_EQ(safeArray(answer, "dict"), Json::array());
    // The default stands in for null or missing values only. A value of the wrong kind gives an
    // empty list.
    EXPECT_EQ(safeArray(answer, "dict", Json::array({9})), Json::array());  // not the default
    EXPECT_EQ(safeArray(answer, "null", Json::array({9})), Json::array({9}));
    EXPECT_EQ(safeArray(answer, "missing"), Json::array());

    struct Case {
        const char* key;
        long long fallback;
        long long expected;
    };
    // Fractions are cut towards zero, so -2.9 gives -2. Texts are read up to the first character
    // that does not fit, so "3.7abc" gives 3 and "abc" gives 0 rather than its fallback 9. Lists
    // and objects do take the fallback.
    const Case cases[] = {
        {"n", 0, 7},    {"f", 0, -2},   {"s", 0, 25},      {"s2", 0, 3},   {"word", 9, 0},
        {"null", 0, 0}, {"null", 4, 4}, {"missing", 4, 4}, {"list", 4, 4}, {"dict", 4, 4},
        {"sp", 0, -12}, {"one", 0, 1},  {"onef", 0, 1},    {"yes", 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeInteger(answer, c.key, c.fallback), c.expected) << c.key;
}

TEST(StringMD5Test, KnownDigests) {
    EXPECT_EQ(md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xab, 0xff};
    // Each byte gives two lower-case digits with the leading zero kept, so 0x0f becomes "0f".
    EXPECT_EQ(stringFromBytes(bytes, 4), "000fabff");
}

struct GetTokenTest : ::testing::Test {
    void SetUp() override {
        base::Settings::setShared(std::make_shared<base::Settings>(
            Json{{"tokenKey", "Xk7pQ2mW9rT4vB8n"}, {"smsAppConstant", "TaxiPassengerSms019"}}));
    }
    void TearDown() override {
        base::Settings::setShared(nullptr);
        GetToken::setPositionSource(nullptr);
        base::Random::seedFromSystem();
    }
};

// A token is 48 characters: 32 from the input's digest, then 16 that name positions. At a named
// position the digest character is replaced by the one from the key's digest. A "5" names index 5
// and an "A" index 10, by their place in the alphabet.
TEST_F(GetTokenTest, TokenHasItsShapeAndCarriesTheKeyAtTheNamedPositions) {
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    const auto key = md5String("Xk7pQ2mW9rT4vB8n");
    for (const std::string input :
         {"", "d920c9470ab0e4b1b0ef381af9382f07", "TaxiPassengerSms019", "中文"}) {
        const auto plain = md5String(input);
        // Positions are drawn at random, so one round would prove little.
        for (int round = 0; round < 50; ++round) {
            const auto token = GetToken::getToken(input);
            ASSERT_TRUE(token);
            ASSERT_EQ(token->size(), 48u) << input;
            // A set, because the 16 characters may name the same position more than once.
            std::set<std::size_t> named;
            for (char c : token->substr(32)) {
                const auto p = alphabet.find(c);
                ASSERT_NE(p, std::string::npos);
                ASSERT_LE(p, 30u);  // never beyond "U"
                named.insert(p);
            }
            for (std::size_t i = 0; i < 32; ++i) {
                EXPECT_EQ((*token)[i], named.count(i) ? key[i] : plain[i]) << input << " at " << i;
            }
        }
    }
}

// No input gives no token, unlike an empty input, which gives one in the test above. The bound of
// 15 out of 20 leaves room for chance repeats.
TEST_F(GetTokenTest, NoneGivesNoneAndCallsDiffer) {
    EXPECT_FALSE(GetToken::getToken(std::nullopt));
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) seen.insert(*GetToken::getToken("same"));
    EXPECT_GT(seen.size(), 15u);
    EXPECT_EQ(GetToken::smsAppConstant().size(), 19u);
}

TEST_F(GetTokenTest, TheAppsSeededSourceRepeatsTheToken) {
    base::Random::seed(9);
    const auto first = GetToken::getToken("abc");
    base::Random::seed(9);
    EXPECT_EQ(GetToken::getToken("abc"), first);
}

TEST_F(GetTokenTest, RepeatedPositionIsNamedAgain) {
    // A fixed source makes the 16 names identical: index 30 is "U", so one digest character is
    // replaced and the other 31 stay.
    GetToken::setPositionSource([] { return 30; });
    const auto token = *GetToken::getToken("abc");
    EXPECT_EQ(token.substr(32), std::string(16, 'U'));
    EXPECT_EQ(token.substr(0, 30), md5String("abc").substr(0, 30));
    EXPECT_EQ(token[30], md5String("Xk7pQ2mW9rT4vB8n")[30]);
    EXPECT_EQ(token[31], md5String("abc")[31]);  // the last position is never replaced
}

}  // namespace
