// SIGINT and SIGTERM for quadctl-cli: the handler only writes the signal number into a pipe;
// the event loop reads it and lets the session end its exchange cleanly.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace quadctl::link {

// The exit status of a program ended by `signal`: 128 + the signal number (130, 143).
inline int SignalExitStatus(int signal) {
  return 128 + signal;
}

class SignalWatch {
 public:
  // Installs the handlers; `onSignal` runs on the event loop's thread, once per signal.
  explicit SignalWatch(std::function<void(int)> onSignal);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  void drain();

  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(int)> onSignal_;
};

}  // namespace quadctl::link
