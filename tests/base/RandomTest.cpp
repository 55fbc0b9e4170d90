/*
 * Checks that seeding the shared generator with the same number repeats its draws and that they
 * stay within both bounds.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/base/Random.h"

namespace {

using base::Random;

std::vector<int> draws(int low, int high) {
    std::vector<int> out;
    for (int i = 0; i < 200; ++i) out.push_back(Random::between(low, high));
    return out;
}

TEST(RandomTest, ASeedRepeatsTheDrawsAndEveryDrawKeepsWithinBothBounds) {
    struct Case {
        int low, high;
    };
    for (const Case c : {Case{0, 1}, Case{0, 30}, Case{0, 999999}, Case{5, 5}}) {
        Random::seed(42);
        const auto first = draws(c.low, c.high);
        Random::seed(42);
        EXPECT_EQ(draws(c.low, c.high), first) << c.high;
        const std::set<int> seen(first.begin(), first.end());
        EXPECT_GE(*seen.begin(), c.low) << c.high;
        EXPECT_LE(*seen.rbegin(), c.high) << c.high;
        // With at most 31 possible values, 200 draws can be expected to reach both ends; with a
        // million they cannot.
        if (c.high - c.low <= 30) {  // the bounds themselves come up
            EXPECT_EQ(*seen.begin(), c.low) << c.high;
            EXPECT_EQ(*seen.rbegin(), c.high) << c.high;
        }
    }
    // Ends the fixed sequence so that it does not carry over into later draws.
    Random::seedFromSystem();
}

}  // namespace
