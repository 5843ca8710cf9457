/*
 * Turns exception codes into results: start failures never return 0 or 1, and thread exit codes
 * keep only Win32-facility low bits.
 */
#include "errors.h"

namespace ovelric {

int32_t startFailureResult(uint32_t code) {
  const int32_t low = static_cast<int32_t>(code & 0xFFFFu);
  return (low == 0 || low == 1) ? 0xFFFF : low;
}

int32_t threadExitCode(uint32_t code) {
  const uint32_t facility = (code >> 16) & 0x1FFFu;
  return facility == 7 ? static_cast<int32_t>(code & 0xFFFFu) : 0;
}

}  // namespace ovelric
