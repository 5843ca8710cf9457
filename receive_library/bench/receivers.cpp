/*
 * Runs one burst through the library's receive() and another through a bare recvmmsg loop,
 * counting each distinct sequence number once. Each receiver binds first, then starts a
 * BurstSender and calls go(). It keeps reading until a quiet interval passes after the sender
 * reports done, so datagrams still queued are drained.
 */
#include "receivers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "ovelric.h"

namespace bench {

namespace {

constexpr int32_t kRequestedBuffer = 12'500'000;
constexpr uint32_t kQuietMs = 100;  // after the sender is done, this much silence ends a run
constexpr unsigned kBatch = 64;

class Counter {
 public:
  explicit Counter(uint32_t count) : seen_(count, false) {}
  void add(const uint8_t* bytes) {
    uint32_t seq = 0;
    std::memcpy(&seq, bytes, sizeof seq);
    // Numbers past the burst and repeats are ignored, so delivered never exceeds count.
    if (seq >= seen_.size() || seen_[seq]) return;
    seen_[seq] = true;
    ++tally_.delivered;
    // Counts a drop below the last accepted number: arrivals 0, 1, 3, 2 give delivered 4 and
    // outOfOrder 1.
    if (seq < last_) ++tally_.outOfOrder;
    last_ = seq;
  }
  Tally& tally() { return tally_; }

 private:
  std::vector<bool> seen_;
  uint32_t last_ = 0;
  Tally tally_;
};

// Same request as the library makes: past the cap when privileged, else the capped size.
int32_t applyReceiveBuffer(int fd) {
  int32_t bytes = kRequestedBuffer;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  }
  socklen_t size = sizeof bytes;
  // Reads back what the kernel granted; on Linux this is double the accepted request.
  getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &size);
  return bytes;
}

int bindLoopback(uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  socklen_t size = sizeof local;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
  port = ntohs(local.sin_port);
  return fd;
}

// bindLoopback binds port 0 so the system picks one; the socket is then closed so the library can
// bind that port.
uint16_t freePort() {
  uint16_t port = 0;
  close(bindLoopback(port));
  return port;
}

}  // namespace

Tally receiveWithLibrary(uint32_t count, uint32_t ratePerSecond) {
  const uint16_t port = freePort();
  Counter counter(count);
  if (startReceive(htonl(INADDR_LOOPBACK), port, 2000, 1000, -1) != 0) return {};
  {
    BurstSender sender(port, count, ratePerSecond);
    sender.go();
    uint8_t buffer[2000];
    for (;;) {
      const int32_t n = receive(buffer, sizeof buffer, kQuietMs);
      if (n >= 4) counter.add(buffer);
      // Ends only when a receive came back empty and the sender is done, so datagrams still queued
      // are read first.
      if (n <= 0 && sender.done()) break;
    }
  }
  stopReceive();
  // The library's socket got the same request; a probe shows what this system grants for it.
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  counter.tally().receiveBuffer = applyReceiveBuffer(probe);
  close(probe);
  return counter.tally();
}

Tally receiveBare(uint32_t count, uint32_t ratePerSecond) {
  uint16_t port = 0;
  const int fd = bindLoopback(port);
  Counter counter(count);
  counter.tally().receiveBuffer = applyReceiveBuffer(fd);
  static uint8_t buffers[kBatch][2000];
  mmsghdr messages[kBatch]{};
  iovec vectors[kBatch]{};
  for (unsigned i = 0; i < kBatch; ++i) {
    vectors[i] = {buffers[i], sizeof buffers[i]};
    messages[i].msg_hdr.msg_iov = &vectors[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  BurstSender sender(port, count, ratePerSecond);
  sender.go();
  for (;;) {
    pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, kQuietMs) == 0) {
      if (sender.done()) break;
      continue;
    }
    // MSG_WAITFORONE blocks for the first datagram, then takes only what is already queued, up to
    // 64.
    const int got = recvmmsg(fd, messages, kBatch, MSG_WAITFORONE, nullptr);
    for (int i = 0; i < got; ++i) {
      if (messages[i].msg_len >= 4) counter.add(buffers[i]);
    }
  }
  close(fd);
  return counter.tally();
}

}  // namespace bench
