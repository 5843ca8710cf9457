// unitsim: the simulated unit on a loopback UDP socket. All behaviour lives in Unit; this file
// only moves datagrams between the socket and it, keeps the clock and writes the log.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "log_line.h"
#include "options.h"
#include "udp_socket.h"
#include "unit.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) {
  g_stop = 1;
}

void InstallSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class Runner {
 public:
  Runner(const unitsim::Options& options, std::ostream& log)
      : options_(options), log_(log), start_ms_(MonotonicMs()), unit_(options.unit, 0) {}

  int Run() {
    if (const std::string error = socket_.Bind(options_.bind); !error.empty()) {
      std::cerr << "unitsim: " << error << "\n";
      return 1;
    }
    local_ = socket_.LocalEndpoint();
    Event("listening on " + unitsim::FormatEndpoint(local_));
    const int64_t deadline = options_.run_seconds > 0 ? options_.run_seconds * 1000LL : -1;
    while (g_stop == 0) {
      const int64_t now = Now();
      if (deadline >= 0 && now >= deadline) break;
      if (!SendDue(now)) return 2;
      int64_t wait = 1000;
      if (const auto next = unit_.NextDueMs()) wait = std::min(wait, *next - now);
      if (deadline >= 0) wait = std::min(wait, deadline - now);
      if (socket_.WaitReadable(static_cast<int>(std::max<int64_t>(wait, 0)))) ReceiveAll();
    }
    Event(g_stop != 0 ? "stopped by signal" : "run time over");
    return 0;
  }

 private:
  int64_t Now() const { return MonotonicMs() - start_ms_; }

  void Event(const std::string& text) { log_ << "# " << text << std::endl; }

  void ReceiveAll() {
    unitsim::Endpoint from;
    while (auto datagram = socket_.Receive(from)) {
      const int64_t now = Now();
      if (from == local_) {
        // Our own reply looped back (a peer on our address and port): answering it would
        // start an endless exchange with ourselves.
        log_ << unitsim::FormatLogLine(now, true, from, *datagram, "own", "ignored: own datagram")
             << std::endl;
        continue;
      }
      const unitsim::Received received = unit_.OnDatagram(*datagram, from, now);
      log_ << unitsim::FormatLogLine(now, true, from, *datagram,
                                     unitsim::CommandName(received.command), received.note)
           << std::endl;
    }
  }

  // False when a datagram would leave loopback.
  bool SendDue(int64_t now) {
    for (const unitsim::Outgoing& out : unit_.TakeDue(now)) {
      if (!unitsim::IsLoopback(out.to.address)) {
        std::cerr << "unitsim: refusing to send to " << unitsim::FormatEndpoint(out.to)
                  << ": only loopback addresses (127.0.0.0/8) are allowed\n";
        Event("refused to send to " + unitsim::FormatEndpoint(out.to));
        return false;
      }
      const std::string error = socket_.Send(out.bytes, out.to);
      log_ << unitsim::FormatLogLine(now, false, out.to, out.bytes, out.what, error) << std::endl;
    }
    return true;
  }

  const unitsim::Options& options_;
  std::ostream& log_;
  int64_t start_ms_;
  unitsim::UdpSocket socket_;
  unitsim::Endpoint local_;
  unitsim::Unit unit_;
};

}  // namespace

int main(int argc, char** argv) {
  const unitsim::ParseResult parsed =
      unitsim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "unitsim: " << parsed.error << "\n";
    return parsed.not_loopback || parsed.bad_schedule ? 2 : 1;
  }
  if (parsed.options.help) {
    std::cout << unitsim::HelpText();
    return 0;
  }
  std::ofstream file;
  if (!parsed.options.log_path.empty()) {
    file.open(parsed.options.log_path, std::ios::out | std::ios::trunc);
    if (!file) {
      std::cerr << "unitsim: cannot write the log " << parsed.options.log_path << "\n";
      return 1;
    }
  }
  InstallSignals();
  Runner runner(parsed.options, file.is_open() ? static_cast<std::ostream&>(file) : std::cout);
  return runner.Run();
}
