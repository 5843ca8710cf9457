// A thread that is created suspended and runs run() once resumed. The destructor waits for it;
// a derived class must make run() return before its own members go away.
#pragma once

#include <cstdint>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace ovelric {

class Thread {
 public:
  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  virtual int32_t run() = 0;

  // Asks for the highest priority the system grants. On Linux a refused real-time priority
  // falls back to the best one allowed; that is not an error.
  void setHighestPriority();
  void resume();
  void join();
  bool resumed() const { return resumed_; }

 private:
  bool resumed_ = false;
  bool joined_ = false;
#if defined(_WIN32)
  static unsigned long __stdcall entry(void* self);
  void* handle_ = nullptr;
  unsigned long id_ = 0;
  bool abandoned_ = false;  // destroyed without being resumed: the routine returns at once
#else
  static void* entry(void* self);
  pthread_t handle_{};
  bool highestPriority_ = false;
#endif
};

}  // namespace ovelric
