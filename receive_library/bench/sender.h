// A sender in a process of its own that bursts sequence-numbered datagrams to a loopback port.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace bench {

constexpr size_t kDatagramBytes = 1460;

class BurstSender {
 public:
  // Forks the sender; it waits until go() before sending. ratePerSecond 0 = as fast as it can.
  BurstSender(uint16_t port, uint32_t count, uint32_t ratePerSecond);
  ~BurstSender();
  BurstSender(const BurstSender&) = delete;
  BurstSender& operator=(const BurstSender&) = delete;

  void go();
  // True once the sender has sent its last datagram.
  bool done();

 private:
  pid_t child_ = -1;
  int goPipe_[2] = {-1, -1};
  int donePipe_[2] = {-1, -1};
  bool done_ = false;
};

}  // namespace bench
