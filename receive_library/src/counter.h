// The performance counter: a monotonic tick count and its ticks per second.
#pragma once

#include <cstdint>

namespace ovelric {

// Throws Win32Exception when the counter cannot be read.
int64_t counterNow();
// Ticks per second, read once when the library is loaded; throws when it could not be read.
int64_t counterFrequency();

// Whole milliseconds from start to now, as 64-bit signed integer arithmetic on the counter.
inline int64_t elapsedMs(int64_t start, int64_t now, int64_t frequency) {
  return (now - start) / (frequency / 1000);
}

}  // namespace ovelric
