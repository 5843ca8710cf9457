/*
 * Forks a child that sends a burst of loopback datagrams, each starting with its sequence number
 * in host byte order. Two pipes link the processes. The child blocks on the go pipe until go()
 * writes to it, and after its last send it writes one byte to the done pipe, which done() reads
 * without blocking. The destructor closes every pipe end and reaps the child.
 */
#include "sender.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace bench {

namespace {

constexpr uint32_t kPacedBatch = 8;

void addNanoseconds(timespec& when, long nanoseconds) {
  when.tv_nsec += nanoseconds;
  while (when.tv_nsec >= 1'000'000'000) {
    when.tv_nsec -= 1'000'000'000;
    ++when.tv_sec;
  }
}

// Paced sending goes in small batches with an absolute sleep between them, so the average rate
// holds without spinning on a core that the receiver needs.
void sendBurst(uint16_t port, uint32_t count, uint32_t ratePerSecond) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<uint8_t> bytes(kDatagramBytes, 0x5A);
  // Time per batch of 8: at 82000/s this is 8e9 / 82000 = 97560 ns.
  const long batchNs = ratePerSecond == 0 ? 0 : 1'000'000'000L * kPacedBatch / ratePerSecond;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (uint32_t seq = 0; seq < count; ++seq) {
    std::memcpy(bytes.data(), &seq, sizeof seq);
    (void)sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&target),
                 sizeof target);
    if (batchNs > 0 && seq % kPacedBatch == kPacedBatch - 1) {
      addNanoseconds(next, batchNs);
      // Sleeping to an absolute time keeps late wake-ups from adding up over the burst.
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
  }
  close(fd);
}

}  // namespace

BurstSender::BurstSender(uint16_t port, uint32_t count, uint32_t ratePerSecond) {
  if (pipe(goPipe_) != 0 || pipe(donePipe_) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    char signal = 0;
    // If the parent closes the go pipe without calling go(), read returns 0 and nothing is sent,
    // but done is still signalled.
    if (read(goPipe_[0], &signal, 1) == 1) sendBurst(port, count, ratePerSecond);
    (void)!write(donePipe_[1], &signal, 1);
    _exit(0);
  }
  fcntl(donePipe_[0], F_SETFL, O_NONBLOCK);
}

BurstSender::~BurstSender() {
  for (int fd : {goPipe_[0], goPipe_[1], donePipe_[0], donePipe_[1]}) {
    if (fd >= 0) close(fd);
  }
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

void BurstSender::go() {
  const char signal = 1;
  (void)!write(goPipe_[1], &signal, 1);
}

bool BurstSender::done() {
  char signal = 0;
  if (!done_ && read(donePipe_[0], &signal, 1) == 1) done_ = true;
  return done_;
}

}  // namespace bench
