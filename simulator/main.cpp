// unitsim: the simulated unit on a loopback UDP socket. All behaviour lives in Unit; this file
// only moves datagrams between the socket and it, keeps the clock and writes the log.
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>

#include "log_line.h"
#include "options.h"
#include "udp_socket.h"
#include "unit.h"

namespace {

// Set only by the signal handler and polled by the run loop; sig_atomic_t keeps the write atomic
// with respect to the handler.
volatile sig_atomic_t g_stop = 0;

void OnSignal(int) {
  g_stop = 1;
}

// sa_flags stays zero, so SA_RESTART is not set: a signal interrupts epoll_wait, which returns -1,
// the event loop body is skipped and the while condition sees g_stop at once.
void InstallSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Milliseconds from the monotonic clock, so log times and due times do not jump when the wall
// clock is set.
int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// One simulated unit on its own socket.
struct Slot {
  explicit Slot(const unitsim::UnitConfig& config) : unit(config, 0) {}
  unitsim::UdpSocket socket;
  unitsim::Endpoint local;
  unitsim::Unit unit;
  std::string prefix;  // before each log line when several units share the log
};

// Several thousand sockets need as many descriptors; the soft limit is raised to what is allowed.
std::string RaiseDescriptorLimit(int units) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // 32 spare descriptors on top of one socket per unit; 3000 units need 3032.
  const rlim_t needed = static_cast<rlim_t>(units) + 32;
  if (limit.rlim_cur >= needed) return {};
  if (limit.rlim_max < needed) {
    return std::to_string(units) + " units need " + std::to_string(needed) +
           " file descriptors; the limit is " + std::to_string(limit.rlim_max);
  }
  // Only the soft limit is raised, up to the hard limit checked above.
  limit.rlim_cur = needed;
  setrlimit(RLIMIT_NOFILE, &limit);
  return {};
}

class Runner {
 public:
  Runner(const unitsim::Options& options, std::ostream& log)
      : options_(options), log_(log), start_ms_(MonotonicMs()) {}
  ~Runner() {
    if (epoll_ >= 0) close(epoll_);
  }

  int Run() {
    if (const std::string error = Bind(); !error.empty()) {
      std::cerr << "unitsim: " << error << "\n";
      return 1;
    }
    // run_seconds counts from start_ms_, like Now(); -1 means no deadline.
    const int64_t deadline = options_.run_seconds > 0 ? options_.run_seconds * 1000LL : -1;
    std::vector<epoll_event> events(256);
    while (g_stop == 0) {
      const int64_t now = Now();
      if (deadline >= 0 && now >= deadline) break;
      if (!SendAllDue(now)) return 2;
      // Sleeps at most a second, less when a unit has something due sooner or the deadline is
      // nearer; an overdue time gives a wait of 0.
      int64_t wait = 1000;
      for (const std::size_t i : active_) {
        if (const auto next = slots_[i]->unit.NextDueMs()) wait = std::min(wait, *next - now);
      }
      if (deadline >= 0) wait = std::min(wait, deadline - now);
      const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                               static_cast<int>(std::max<int64_t>(wait, 0)));
      for (int k = 0; k < n; ++k) {
        // Each socket was registered with its index into slots_ as the event data.
        const std::size_t i = events[static_cast<std::size_t>(k)].data.u64;
        ReceiveAll(*slots_[i]);
        // Sending right after receiving lets replies that are due at once go out without waiting
        // for the next loop turn.
        if (!SendDue(i, Now())) return 2;
      }
    }
    Event(g_stop != 0 ? "stopped by signal" : "run time over");
    return 0;
  }

 private:
  int64_t Now() const { return MonotonicMs() - start_ms_; }

  void Event(const std::string& text) { log_ << "# " << text << std::endl; }

  std::string Bind() {
    if (const std::string error = RaiseDescriptorLimit(options_.units); !error.empty()) {
      return error;
    }
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    for (int k = 0; k < options_.units; ++k) {
      unitsim::UnitConfig config = options_.unit;
      config.seed += static_cast<uint64_t>(k);
      auto slot = std::make_unique<Slot>(config);
      unitsim::Endpoint endpoint = options_.bind;
      endpoint.address += static_cast<uint32_t>(k);
      // A free port picked for the first unit serves them all: a fleet shares one port.
      if (!slots_.empty()) endpoint.port = slots_.front()->local.port;
      if (const std::string error = slot->socket.Bind(endpoint); !error.empty()) return error;
      slot->local = slot->socket.LocalEndpoint();
      if (options_.units > 1) slot->prefix = unitsim::FormatEndpoint(slot->local) + " ";
      epoll_event event{};
      event.events = EPOLLIN;
      // The index the slot will have once pushed, which Run uses to find it from an epoll event.
      event.data.u64 = slots_.size();
      epoll_ctl(epoll_, EPOLL_CTL_ADD, slot->socket.Fd(), &event);
      if (options_.units == 1 || k == 0) {
        Event("listening on " + unitsim::FormatEndpoint(slot->local));
      }
      slots_.push_back(std::move(slot));
    }
    if (options_.units > 1) Event(std::to_string(options_.units) + " units");
    return {};
  }

  void ReceiveAll(Slot& slot) {
    unitsim::Endpoint from;
    // Reads until Receive has nothing more, so one readiness event handles every queued datagram.
    while (auto datagram = slot.socket.Receive(from)) {
      const int64_t now = Now();
      if (from == slot.local) {
        // Our own reply looped back (a peer on our address and port): answering it would
        // start an endless exchange with ourselves.
        log_ << slot.prefix
             << unitsim::FormatLogLine(now, true, from, *datagram, "own", "ignored: own datagram")
             << std::endl;
        continue;
      }
      const unitsim::Received received = slot.unit.OnDatagram(*datagram, from, now);
      log_ << slot.prefix
           << unitsim::FormatLogLine(now, true, from, *datagram,
                                     unitsim::CommandName(received.command), received.note)
           << std::endl;
    }
  }

  bool SendAllDue(int64_t now) {
    // A copy, because SendDue inserts into and erases from active_ during the loop; iterating the
    // set itself would follow invalidated iterators.
    const std::vector<std::size_t> due(active_.begin(), active_.end());
    for (const std::size_t i : due) {
      if (!SendDue(i, now)) return false;
    }
    return true;
  }

  // False when a datagram would leave loopback.
  bool SendDue(std::size_t i, int64_t now) {
    Slot& slot = *slots_[i];
    for (const unitsim::Outgoing& out : slot.unit.TakeDue(now)) {
      // Returning false makes Run exit with status 2, the status the help text gives for a send
      // outside loopback.
      if (!unitsim::IsLoopback(out.to.address)) {
        std::cerr << "unitsim: refusing to send to " << unitsim::FormatEndpoint(out.to)
                  << ": only loopback addresses (127.0.0.0/8) are allowed\n";
        Event("refused to send to " + unitsim::FormatEndpoint(out.to));
        return false;
      }
      // A send error only becomes the note of the logged line; the unit keeps running.
      const std::string error = slot.socket.Send(out.bytes, out.to);
      log_ << slot.prefix << unitsim::FormatLogLine(now, false, out.to, out.bytes, out.what, error)
           << std::endl;
    }
    // Only units with something planned are looked at between datagrams.
    if (slot.unit.NextDueMs()) {
      active_.insert(i);
    } else {
      active_.erase(i);
    }
    return true;
  }

  const unitsim::Options& options_;
  std::ostream& log_;
  int64_t start_ms_;
  int epoll_ = -1;
  // Held through unique_ptr, so each Slot stays at one address as the vector grows.
  std::vector<std::unique_ptr<Slot>> slots_;
  // Indices of slots whose unit has a next due time; Run consults only these when choosing how
  // long to wait.
  std::set<std::size_t> active_;
};

}  // namespace

int main(int argc, char** argv) {
  const unitsim::ParseResult parsed =
      unitsim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "unitsim: " << parsed.error << "\n";
    // Status 2 for a non-loopback address or a refused schedule, 1 for any other usage error.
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
  // The log goes to the truncated file when one is given, else to standard output; the file and
  // parsed options outlive runner since all are locals of main.
  Runner runner(parsed.options, file.is_open() ? static_cast<std::ostream&>(file) : std::cout);
  return runner.Run();
}
