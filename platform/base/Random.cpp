/*
 * Draws from one shared generator, created at first use. Draws and reseeding take the same mutex
 * because the generator is not thread-safe; after seed(), a repeatable result also needs the calls
 * to come in the same order.
 */
#include "platform/base/Random.h"

#include <mutex>
#include <random>

namespace base {

namespace {
std::mutex engineMutex;
std::mt19937& engine() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

int Random::between(int low, int high) {
    std::lock_guard lock(engineMutex);
    return std::uniform_int_distribution<int>(low, high)(engine());
}

std::uint32_t Random::bits() {
    std::lock_guard lock(engineMutex);
    return static_cast<std::uint32_t>(engine()());
}

void Random::seed(std::uint32_t seed) {
    std::lock_guard lock(engineMutex);
    engine().seed(seed);
}

void Random::seedFromSystem() {
    std::lock_guard lock(engineMutex);
    engine().seed(std::random_device{}());
}

}  // namespace base
