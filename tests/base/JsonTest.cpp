/*
 * Checks the decoder for JSON from outside, and the writer beside it, against fixed cases and
 * against the general JSON library. One test feeds sound, broken and too deeply nested texts and
 * looks only at whether they decode. The other builds about twenty thousand texts by small random
 * edits of a few seeds, decodes each both ways and compares the results with a strict equality.
 * Texts that decode are then written both ways and the output is compared too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Json.h"

namespace {

// The inner text sits inside all the brackets and a plain number adds no level, so nested(2) gives
// [[1]], which is two levels deep. That lets a case land exactly on the limit or one past it.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonFromOutsideTest, DecodesWhatIsSoundAndRefusesWhatIsTooDeepOrBroken) {
    struct Case {
        const char* what;
        std::string text;
        bool decodes;
    };
    // The far too deep text closes all its brackets, so its depth is the one thing wrong with it.
    // The brackets inside a text number 2000 and come with an escaped quote, so a depth count that
    // mistook the quote for the end of the string would go wrong.
    const Case cases[] = {
        {"an answer", R"({"flag":1,"data":[{"img":"http://h/a.png"}]})", true},
        {"as deep as allowed", nested(base::kMaxJsonDepth), true},
        {"one level too deep", nested(base::kMaxJsonDepth + 1), false},
        {"far too deep", "{\"flag\":1,\"data\":" + nested(200000) + "}", false},
        {"brackets inside a text do not nest",
         R"({"error":")" + std::string(2000, '[') + R"(\"[{"})", true},
        {"an HTML page", "<html><body>502</body></html>", false},
        {"cut short", R"({"flag":1,"data":[)", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const auto value = base::parseJsonFromOutside(c.text);
        EXPECT_EQ(!value.is_discarded(), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_FALSE(base::Json(value).dump().empty()) << c.what;
        }
    }
}

// Kinds and values alike, doubles bit for bit, fields in their order (0 == 0u == 0.0 for Json).
bool sameValue(const base::Json& a, const base::Json& b) {
    // Signed, unsigned and floating numbers are different types here, so this check separates
    // values that == would call equal.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        const auto& x = a.get_ref<const base::Json::object_t&>();
        const auto& y = b.get_ref<const base::Json::object_t&>();
        // The sizes are compared first because std::equal takes its length from x alone and would
        // read past the end of a shorter y.
        return x.size() == y.size() &&
               std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.first == q.first && sameValue(p.second, q.second);
               });
    }
    if (a.is_array())
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameValue);
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // Comparing the bytes tells -0.0 from 0.0, which compare equal as doubles.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a.is_discarded() || a == b;
}

// A scalar or discarded value has depth 0 and an empty array or object has 1, though its loop
// never runs. For [[1]] the inner array gives 1 and the outer one 1 + 1 = 2.
int depthOf(const base::Json& value) {
    int depth = 0;
    if (value.is_structured())
        for (const auto& item : value) depth = std::max(depth, depthOf(item) + 1);
    return value.is_structured() ? std::max(depth, 1) : 0;
}

// The decoder and the writer take shortcuts on the usual answer: what they give must be what
// the general JSON library gives, for sound texts and broken ones alike.
TEST(JsonFromOutsideTest, DecodesAndWritesAsTheGeneralLibraryDoes) {
    const auto general = [](const std::string& text) {
        // With false as the last argument the library returns a discarded value for a broken text
        // instead of throwing.
        auto value = base::Json::parse(text, nullptr, false);
        // The library sets no such limit itself, so it is applied here to make the two results
        // comparable.
        if (depthOf(value) > base::kMaxJsonDepth) return base::Json(base::Json::value_t::discarded);
        return value;
    };
    const std::vector<std::string> seeds = {
        R"({"flag":1,"uid":25,"token":"d920c9470ab0e4b1","valcode":"4711","nickname":"小明"})",
        R"({"n":[0,-0,7,-7,0.5,-0.0,1e5,1E-5,2.5e+3,18446744073709551615,18446744073709551616,)"
        R"(-9223372036854775808,-9223372036854775809,1e400,1e-400,4.9e-324,1.7976931348623157e308]})",
        R"(["\u5c0f\u660E","\ud83d\ude00","\u0000\u001F\u007f","\"\\\/\b\f\n\r\t"])",
        R"(["\ud83d","\ude00","\ud83d\u0041","\uDBFF\uDFFF","\u12G4","\x"])",
        R"({"k":1,"k":{"x":2},"j":[],"k":[3], "e" : { } , "a":[ ]})",
        "\xEF\xBB\xBF{\"a\":1}",
        "[\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\x7F\",\"\x01\",\"\xC0\x80\",\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\",\"\xE0\x9F\xBF\",\"\xC3\",\"\xF0\x8F\xBF\xBF\"]",
        R"([01,1.,.5,+1,-,1e,[1,],{"a":1,},{"a"},nul,truex] [1 2] {"a":1}{)",
        nested(base::kMaxJsonDepth),
        nested(base::kMaxJsonDepth + 1),
        "\"text\"",
        "-12.5e-1",
        "",
    };
    const std::string alphabet =
        "{}[]\",:0123456789-+.eE \\/ubfnrtaxlsADF\x01\x7f\xC3\xA9\xE4\xB8\xAD\xED\xF0\x9F\x98\x80";
    // The fixed seed makes the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> texts = seeds;
    for (int i = 0; i < 20000; ++i) {
        auto text = seeds[random() % seeds.size()].substr(0, 200);
        for (int edit = 0, edits = 1 + static_cast<int>(random() % 3); edit < edits; ++edit) {
            // The position may equal the size, which lets an insertion append. Erasing and
            // overwriting skip that position, so they leave an empty text alone.
            const auto at = random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = c;
            }
        }
        texts.push_back(std::move(text));
    }
    int sound = 0;
    for (const auto& text : texts) {
        const auto expected = general(text);
        ASSERT_TRUE(sameValue(base::parseJsonFromOutside(text), expected)) << text;
        // Both sides have refused this text, so there is nothing to write.
        if (expected.is_discarded()) continue;
        ++sound;
        ASSERT_EQ(base::jsonText(expected),
                  expected.dump(-1, ' ', false, base::Json::error_handler_t::replace))
            << text;
    }
    EXPECT_GT(sound, 1000);  // the mutations leave enough sound texts to compare
    // The length is given because the string holds a NUL byte, at which a plain C string would
    // end.
    const base::Json controls = {{"c", std::string("\x01\x1f\x7f\b\0\"\\", 7)}, {"d", -0.0}};
    EXPECT_EQ(base::jsonText(controls), controls.dump());
    // Texts that are not UTF-8 are written with U+FFFD, as the library writes them.
    const base::Json broken = {{"a\xC3", "\xFF\x01"},
                               {"b", {"\xED\xA0\x80", 1.5}},
                               {"c", std::string("\x01\x1f\x7f\b\0", 5)}};
    EXPECT_EQ(base::jsonText(broken),
              broken.dump(-1, ' ', false, base::Json::error_handler_t::replace));
}

}  // namespace
