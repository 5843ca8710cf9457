/*
 * Only the exact value "1" turns the switch on; an unset, empty or other value leaves it off.
 */
#include "common/loopback.h"

#include <cstdlib>
#include <cstring>

namespace quadctl {

bool LoopbackOnlyRequested() {
  const char* value = std::getenv("QUADCTL_LOOPBACK_ONLY");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace quadctl
