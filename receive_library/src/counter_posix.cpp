/*
 * Counter ticks on POSIX are CLOCK_MONOTONIC nanoseconds, so the frequency is a fixed one billion
 * per second.
 */
#include <time.h>

#include "counter.h"
#include "errors.h"

namespace ovelric {

int64_t counterNow() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) throw Win32Exception::fromLastError();
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t counterFrequency() {
  return 1'000'000'000;
}

}  // namespace ovelric
