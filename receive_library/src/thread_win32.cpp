#include <windows.h>

#include "errors.h"
#include "thread.h"

namespace ovelric {

Thread::Thread() {
  handle_ = CreateThread(nullptr, 0, &Thread::entry, this, CREATE_SUSPENDED, &id_);
  if (handle_ == nullptr) throw Win32Exception::fromLastError();
}

// A thread that was never resumed is let go without running: it sees abandoned_ and returns.
Thread::~Thread() {
  if (!resumed_) {
    abandoned_ = true;
    ResumeThread(handle_);
    WaitForSingleObject(handle_, INFINITE);
  }
  join();
  CloseHandle(handle_);
}

unsigned long __stdcall Thread::entry(void* self) {
  auto* thread = static_cast<Thread*>(self);
  if (thread->abandoned_) return 0;
  return static_cast<unsigned long>(thread->run());
}

// Under Wine the call succeeds, but the Linux thread beneath keeps its ordinary scheduling unless
// Wine is set up to raise it; Windows itself does raise it.
void Thread::setHighestPriority() {
  if (!SetThreadPriority(handle_, THREAD_PRIORITY_TIME_CRITICAL)) {
    throw Win32Exception::fromLastError();
  }
}

void Thread::resume() {
  if (resumed_) return;
  if (ResumeThread(handle_) == static_cast<DWORD>(-1)) throw Win32Exception::fromLastError();
  resumed_ = true;
}

void Thread::join() {
  if (!resumed_ || joined_) return;
  joined_ = true;
  WaitForSingleObject(handle_, INFINITE);
}

}  // namespace ovelric
