#pragma once

#include <cstdint>

namespace base {

// The app's one source of random draws (a request token's positions, the side of a place's
// label, the random digits of a trade number). Seeded from the system at first use; a test
// seeds it to make the draws repeat. Any thread.
class Random {
  public:
    // A whole number from `low` to `high`, both included.
    static int between(int low, int high);
    // 32 random bits, for a seed of a generator of its own or a nonce.
    static std::uint32_t bits();

    // The draws from now on are those of `seed`, the same every run.
    static void seed(std::uint32_t seed);
    // Back to a seed from the system.
    static void seedFromSystem();
};

}  // namespace base
