/*
 * All draws advance one shared generator that starts from a fixed seed, so results depend on the
 * seed and on the order of the calls.
 */
#include "engine/core/random.h"

#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& gen() {
    static std::mt19937_64 g(0x5eed);
    return g;
}
}  // namespace

void seed(uint64_t s) { gen().seed(s); }

float value() { return std::uniform_real_distribution<float>(0.f, 1.f)(gen()); }

float range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(gen());
}

int range(int min, int max) {
    if (max <= min) return min;
    // This distribution includes both ends, hence max - 1: range(0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(gen());
}

}  // namespace engine::Random
