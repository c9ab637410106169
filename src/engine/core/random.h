#pragma once
// The one random source of the game: every draw goes through it so that --seed makes a run
// repeatable.
#include <cstdint>

namespace engine::Random {

void seed(uint64_t seed);
// Uniform in [0, 1].
float value();
// Uniform real in [min, max].
float range(float min, float max);
// Uniform integer in [min, max) (max exclusive, as index draws want); min when max <= min.
int range(int min, int max);

}  // namespace engine::Random
