// POSIX threads have no suspended state: the thread is created when it is resumed, which gives
// the same contract (nothing runs before resume()).
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "errors.h"
#include "thread.h"

namespace ovelric {

namespace {

// Real-time first; without the privilege, the highest real-time priority that RLIMIT_RTPRIO
// allows; failing that, the lowest nice value that RLIMIT_NICE allows.
void raiseOwnPriority() {
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
    param.sched_priority = static_cast<int>(
        limit.rlim_cur < static_cast<rlim_t>(param.sched_priority) ? limit.rlim_cur
                                                                   : param.sched_priority);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return;
  }
  if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur > 0) {
    const int lowestNice = 20 - static_cast<int>(limit.rlim_cur > 40 ? 40 : limit.rlim_cur);
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), lowestNice);
  }
}

}  // namespace

Thread::Thread() = default;

Thread::~Thread() {
  join();
}

void* Thread::entry(void* self) {
  auto* thread = static_cast<Thread*>(self);
  if (thread->highestPriority_) raiseOwnPriority();
  const intptr_t exitCode = thread->run();
  return reinterpret_cast<void*>(exitCode);
}

void Thread::setHighestPriority() {
  highestPriority_ = true;
}

void Thread::resume() {
  if (resumed_) return;
  const int error = pthread_create(&handle_, nullptr, &Thread::entry, this);
  if (error != 0) throw Win32Exception(error);
  resumed_ = true;
}

void Thread::join() {
  if (!resumed_ || joined_) return;
  joined_ = true;
  (void)pthread_join(handle_, nullptr);
}

}  // namespace ovelric
