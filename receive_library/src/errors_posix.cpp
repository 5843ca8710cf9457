/*
 * On POSIX both error sources read errno, and the checks that are not system calls use EINVAL and
 * ENOMEM.
 */
#include <cerrno>

#include "errors.h"

namespace ovelric {

Win32Exception Win32Exception::fromLastError() {
  return Win32Exception(errno);
}
Win32Exception Win32Exception::fromSocketError() {
  return Win32Exception(errno);
}

int32_t invalidArgumentError() {
  return EINVAL;
}
int32_t outOfMemoryError() {
  return ENOMEM;
}

}  // namespace ovelric
