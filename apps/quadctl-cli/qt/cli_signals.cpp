#include "apps/quadctl-cli/qt/cli_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace quadctl::link {

namespace {

// Written only by the handler, set while a SignalWatch exists.
volatile std::sig_atomic_t gWriteFd = -1;

void OnSignal(int signal) {
  const int fd = gWriteFd;
  if (fd < 0) return;
  const unsigned char code = static_cast<unsigned char>(signal);
  // Nothing to do on failure: a full pipe already holds a signal to act on.
  [[maybe_unused]] const ssize_t n = ::write(fd, &code, 1);
}

void Install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

SignalWatch::SignalWatch(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
  gWriteFd = pipe_[1];
  Install(OnSignal);
}

SignalWatch::~SignalWatch() {
  Install(SIG_DFL);
  gWriteFd = -1;
  notifier_.reset();
  for (const int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void SignalWatch::drain() {
  unsigned char code = 0;
  while (::read(pipe_[0], &code, 1) == 1) {
    if (onSignal_) onSignal_(code);
  }
}

}  // namespace quadctl::link
