// A manual-reset event: stays signalled from set() until reset(); wait() returns at once while
// it is signalled.
#pragma once

#include <cstdint>

#if !defined(_WIN32)
#include <condition_variable>
#include <mutex>
#endif

namespace ovelric {

inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class ManualEvent {
 public:
  ManualEvent();  // not signalled
  virtual ~ManualEvent();
  ManualEvent(const ManualEvent&) = delete;
  ManualEvent& operator=(const ManualEvent&) = delete;

  void set();
  void reset();
  bool isSet() const;
  // True when the event is signalled within timeoutMs (kWaitForever: no limit).
  bool wait(uint32_t timeoutMs);

 private:
#if defined(_WIN32)
  void* handle_;
#else
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
#endif
};

}  // namespace ovelric
