// Repeatable pseudo-random numbers: the same seed and inputs always give the same unit.
#pragma once

#include <cstdint>

namespace unitsim {

uint64_t Mix(uint64_t value);
uint64_t Mix(uint64_t a, uint64_t b, uint64_t c = 0, uint64_t d = 0);

// Uniform in [0, 1).
double Uniform(uint64_t key);

// Standard normal from two uniform draws of the key.
double Gaussian(uint64_t key);

}  // namespace unitsim
