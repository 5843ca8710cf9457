/*
 * Derives repeatable pseudo-random values from 64-bit keys with a fixed bit mix and no state
 * between calls, so equal keys always give equal values.
 */
#include "noise.h"

#include <cmath>
#include <numbers>

namespace unitsim {

uint64_t Mix(uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

uint64_t Mix(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  // Each argument is folded in after the previous result is mixed, so argument order changes the
  // result.
  return Mix(Mix(Mix(Mix(a) ^ b) ^ c) ^ d);
}

double Uniform(uint64_t key) {
  // The top 53 bits scaled by 2^-53 fill a double's mantissa, giving [0, 1).
  return static_cast<double>(Mix(key) >> 11) * 0x1.0p-53;
}

double Gaussian(uint64_t key) {
  const double u1 = 1.0 - Uniform(key);  // (0, 1]
  const double u2 = Uniform(key ^ 0x5555555555555555ULL);
  // Box-Muller transform; u1 excludes zero so the logarithm stays finite.
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace unitsim
