/*
 * Wraps a Win32 manual-reset event that starts unset; isSet polls it with a zero timeout, and wait
 * maps kWaitForever to INFINITE.
 */
#include <windows.h>

#include "errors.h"
#include "manual_event.h"

namespace ovelric {

ManualEvent::ManualEvent() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  // Creation failure throws, so every constructed object holds a valid handle.
  if (handle_ == nullptr) throw Win32Exception::fromLastError();
}

ManualEvent::~ManualEvent() {
  CloseHandle(handle_);
}

void ManualEvent::set() {
  SetEvent(handle_);
}

void ManualEvent::reset() {
  ResetEvent(handle_);
}

bool ManualEvent::isSet() const {
  return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0;
}

bool ManualEvent::wait(uint32_t timeoutMs) {
  return WaitForSingleObject(handle_, timeoutMs == kWaitForever ? INFINITE : timeoutMs) ==
         WAIT_OBJECT_0;
}

}  // namespace ovelric
