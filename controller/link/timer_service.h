// The seven timers of the main window and the capture's poll timer, as the controller core sees
// them.
#pragma once

namespace quadctl::link {

// Numbered like the window's components so that Timer3 is TimerId::Timer3; CaptureTick follows.
enum class TimerId : int {
  Timer1 = 1,       // reply tick of Query, Set Output, TS off, Store
  Timer2 = 2,       // step timer of the read and programming cycles
  Timer3 = 3,       // repetition of the read cycle (repeats)
  Timer4 = 4,       // activity indicator back to idle
  Timer5 = 5,       // first layout of the panels after start-up
  Timer6 = 6,       // delay before the reset command
  Timer7 = 7,       // end of the reset wait
  CaptureTick = 8,  // polls the receive library while a constellation capture runs
};

inline constexpr int kTimerCount = 8;

// Every timer repeats at its interval until stopped, like the window timers it replaces; each
// handler that acts once stops its own timer first. A shell calls Controller::OnTimer(id) on the
// user-interface thread when a timer fires.
class TimerService {
 public:
  virtual ~TimerService() = default;
  // Starts the timer with the interval, restarting its count if it already runs.
  virtual void Start(TimerId id, int intervalMs) = 0;
  virtual void Stop(TimerId id) = 0;
  virtual bool IsActive(TimerId id) const = 0;
};

}  // namespace quadctl::link
