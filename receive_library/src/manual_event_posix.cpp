/*
 * Builds a manual-reset event on a mutex and condition variable. set() raises the flag and wakes
 * every waiter, and reset() lowers it. Waiters test the flag under the mutex, so a set() before
 * wait() returns at once and spurious wake-ups are ignored.
 */
#include <chrono>

#include "manual_event.h"

namespace ovelric {

ManualEvent::ManualEvent() = default;
ManualEvent::~ManualEvent() = default;

void ManualEvent::set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

void ManualEvent::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool ManualEvent::isSet() const {
  std::lock_guard lock(mutex_);
  return signalled_;
}

bool ManualEvent::wait(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  if (timeoutMs == kWaitForever) {
    changed_.wait(lock, [this] { return signalled_; });
    return true;
  }
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return signalled_; });
}

}  // namespace ovelric
