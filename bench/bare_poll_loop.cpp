/*
 * Measures a floor for polling cost with a loop that sends the Read Data command to every unit
 * once per interval and drains the replies without reading them. Loop fixes its targets, its one
 * shared command buffer and its receive buffers at construction. RunUntil then alternates draining
 * the socket, sending the polls now due and sleeping one tick. RunBareLoop runs a warm-up of one
 * interval plus 600 ms first and reports only the counters and process CPU gathered after it.
 */
#include "bare_poll_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "protocol/messages.h"

namespace quadctl::bench {

namespace {

// The most datagrams one sendmmsg or recvmmsg call handles.
constexpr std::size_t kBatch = 64;
constexpr std::int64_t kTickUs = 5000;  // the exporter's tick when it polls in batches
// 8 MiB asked for as SO_RCVBUF, so replies that arrive while the loop sleeps can queue up.
constexpr int kReceiveBufferBytes = 8 << 20;

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

std::int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Monotonic microseconds, unaffected by wall-clock changes.
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

class Loop {
 public:
  Loop(const BareLoopFleet& fleet, int fd) : fleet_(fleet), fd_(fd), command_(BuildReadData()) {
    targets_.resize(static_cast<std::size_t>(fleet.units));
    for (std::size_t k = 0; k < targets_.size(); ++k) {
      targets_[k].sin_family = AF_INET;
      targets_[k].sin_port = htons(fleet.unitPort);
      targets_[k].sin_addr.s_addr = htonl(fleet.firstAddress + static_cast<std::uint32_t>(k));
    }
    buffers_.resize(kBatch);
    for (std::size_t i = 0; i < kBatch; ++i) {
      // Each receive slot points into its own fixed buffer; buffers_ is not resized after this, so
      // these pointers stay valid.
      receiveVectors_[i] = {buffers_[i].data(), buffers_[i].size()};
    }
    // Every send shares this one iovec over command_, so the command bytes must not change while
    // the loop runs.
    sendVector_ = {command_.data(), command_.size()};
    startUs_ = NowUs();
  }

  // Runs until untilUs; counts what went and came.
  void RunUntil(std::int64_t untilUs) {
    for (std::int64_t now = NowUs(); now < untilUs; now = NowUs()) {
      Receive();
      SendDue(now);
      const timespec tick{0, kTickUs * 1000};
      nanosleep(&tick, nullptr);
    }
  }

  std::uint64_t sent = 0;
  std::uint64_t received = 0;

 private:
  // Unit k is polled at start + interval * (k / N) and every interval after, as the exporter
  // spreads its units.
  void SendDue(std::int64_t nowUs) {
    const auto n = static_cast<std::uint64_t>(fleet_.units);
    // The number of polls due since start, counting unit 0 at start itself: with 1,000 units every
    // 1,000 ms, 5,000 us in gives 5,000 * 1,000 / 1,000,000 + 1 = 6.
    const auto dueTotal =
        static_cast<std::uint64_t>((nowUs - startUs_) * static_cast<std::int64_t>(n) /
                                   (fleet_.intervalMs * 1000)) +
        1;
    while (polls_ < dueTotal) {
      const std::size_t count = std::min<std::uint64_t>(kBatch, dueTotal - polls_);
      std::array<mmsghdr, kBatch> messages{};
      for (std::size_t i = 0; i < count; ++i) {
        messages[i].msg_hdr.msg_iov = &sendVector_;
        messages[i].msg_hdr.msg_iovlen = 1;
        // Polls go round-robin: the poll with running count p goes to unit p mod n.
        messages[i].msg_hdr.msg_name = &targets_[(polls_ + i) % n];
        messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
      }
      const int done = sendmmsg(fd_, messages.data(), static_cast<unsigned>(count), 0);
      if (done <= 0) return;  // a full buffer: the rest at the next tick
      // A partial send counts only what went, and the while loop then tries the remainder at once.
      polls_ += static_cast<std::uint64_t>(done);
      sent += static_cast<std::uint64_t>(done);
    }
  }

  void Receive() {
    for (;;) {
      std::array<mmsghdr, kBatch> messages{};
      for (std::size_t i = 0; i < kBatch; ++i) {
        messages[i].msg_hdr.msg_iov = &receiveVectors_[i];
        messages[i].msg_hdr.msg_iovlen = 1;
      }
      // Non-blocking; no source addresses are kept and the contents are discarded.
      const int n = recvmmsg(fd_, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
      if (n <= 0) return;
      received += static_cast<std::uint64_t>(n);
      // A short batch means the queue is empty for now; a full one may have more waiting.
      if (static_cast<std::size_t>(n) < kBatch) return;
    }
  }

  BareLoopFleet fleet_;
  int fd_;
  Bytes command_;
  std::vector<sockaddr_in> targets_;
  std::vector<std::array<std::uint8_t, kMaxDatagramLength>> buffers_;
  std::array<iovec, kBatch> receiveVectors_{};
  iovec sendVector_{};
  std::int64_t startUs_ = 0;
  std::uint64_t polls_ = 0;
};

int BindLoopback(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Returns -1 when the socket cannot be made or bound.
  if (fd < 0) return -1;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

CpuTimes ProcessCpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Voluntary and involuntary switches are summed.
  return {Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

CpuTimes operator-(const CpuTimes& a, const CpuTimes& b) {
  return {a.userSeconds - b.userSeconds, a.systemSeconds - b.systemSeconds,
          a.contextSwitches - b.contextSwitches};
}

CpuTimes operator+(const CpuTimes& a, const CpuTimes& b) {
  return {a.userSeconds + b.userSeconds, a.systemSeconds + b.systemSeconds,
          a.contextSwitches + b.contextSwitches};
}

BareLoopResult RunBareLoop(const BareLoopFleet& fleet, int seconds) {
  BareLoopResult result;
  const int fd = BindLoopback(fleet.localPort);
  if (fd < 0) return result;
  Loop loop(fleet, fd);
  // Warm-up of one interval plus 600 ms, none of it counted.
  loop.RunUntil(NowUs() + fleet.intervalMs * 1000 + 600'000);
  const std::uint64_t sent0 = loop.sent;
  const std::uint64_t received0 = loop.received;
  const CpuTimes cpu0 = ProcessCpu();
  loop.RunUntil(NowUs() + static_cast<std::int64_t>(seconds) * 1'000'000);
  result.cpu = ProcessCpu() - cpu0;
  result.sent = loop.sent - sent0;
  result.received = loop.received - received0;
  close(fd);
  return result;
}

}  // namespace quadctl::bench
