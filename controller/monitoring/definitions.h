// The words every monitoring output uses (log, events, report, window, metrics), defined once.
#pragma once

#include <cstdint>

namespace quadctl::monitoring {

// The quasi-error-free limit of r: above it a second is degraded.
inline constexpr double kQefLimit = 2e-4;

// Locked: lock flags bits 1 (time recovery) and 2 (frequency recovery) both set, as the lock
// indicator's "Locked".
inline constexpr bool Locked(std::uint8_t lockFlags) {
  return (lockFlags & 0x06) == 0x06;
}

// r, the BER before Reed-Solomon of one reading: the measuring window's per-sample value,
// c x 1e-7, and 1e-7 when c is 0.
inline constexpr double ReedSolomonBer(std::uint32_t c) {
  return c == 0 ? 1e-7 : static_cast<double>(c) * 1e-7;
}

// A reading covers the seconds up to the next reading, at most this many intervals; a longer
// gap is "not monitored", not unavailable.
inline constexpr int kCoverIntervals = 3;

}  // namespace quadctl::monitoring
