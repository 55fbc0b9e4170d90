/*
 * Checks percent decoding: a plus becomes a space, an escaped plus stays a plus, and an incomplete
 * or non-hexadecimal escape is passed through unchanged.
 */
#include <gtest/gtest.h>

#include "platform/base/PercentEncoding.h"

namespace {

TEST(PercentEncodingTest, DecodesEscapesAndPlusAndKeepsBrokenEscapes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a%26uid%3D5", "a&uid=5"},
        {"%E5%BC%A0", "张"},
        {"a+b", "a b"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz", "%zz"},
        {"%2b%2B", "++"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(base::percentDecode(c.in), c.out) << c.in;
}

}  // namespace
