/*
 * On Windows, thread errors come from GetLastError and socket errors from WSAGetLastError; checks
 * that are not system calls use the matching Win32 error numbers.
 */
#include <winsock2.h>

#include "errors.h"

namespace ovelric {

Win32Exception Win32Exception::fromLastError() {
  return Win32Exception(static_cast<int32_t>(GetLastError()));
}

Win32Exception Win32Exception::fromSocketError() {
  return Win32Exception(WSAGetLastError());
}

int32_t invalidArgumentError() {
  return ERROR_INVALID_PARAMETER;
}
int32_t outOfMemoryError() {
  return ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace ovelric
