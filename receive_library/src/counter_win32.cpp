#include <windows.h>

#include "counter.h"
#include "errors.h"

namespace ovelric {

namespace {

// Read once when the library is loaded. Zero when it could not be read; the counter's users
// then fail instead of dividing by it.
const int64_t loadedFrequency = [] {
  LARGE_INTEGER frequency;
  return QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
}();

}  // namespace

int64_t counterNow() {
  LARGE_INTEGER now;
  if (!QueryPerformanceCounter(&now)) throw Win32Exception::fromLastError();
  return now.QuadPart;
}

int64_t counterFrequency() {
  if (loadedFrequency < 1000) throw Win32Exception(ERROR_INVALID_FUNCTION);
  return loadedFrequency;
}

}  // namespace ovelric
