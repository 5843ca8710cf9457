// The producer of a reception: owns the socket and fills the ring's free slots in order.
#pragma once

#include <atomic>
#include <cstdint>

#include "slot_table.h"
#include "socket.h"
#include "thread.h"

namespace ovelric {

inline constexpr int32_t kReceiveBufferBytes = 12'500'000;

class ReceiveThread : public Thread {
 public:
  // Sets the socket up completely (buffer, bind, group) before returning, so that a port in use
  // or a refused join fails the start instead of the reception. Throws Win32Exception.
  ReceiveThread(uint32_t bindAddress, uint16_t port, SlotTable& slots, uint32_t groupAddress);
  // Stops the thread in whatever it waits for, waits for it and closes the socket.
  ~ReceiveThread() override;

  int32_t run() override;

 private:
  void receiveLoop();
  uint32_t freeSlotsFrom(uint32_t index);
  uint32_t handOver(uint32_t first, const DatagramView* views, size_t received);

  std::atomic<bool> stop_{false};
  uint32_t bindAddress_;
  uint16_t port_;
  SlotTable& slots_;
  uint32_t groupAddress_;
  bool joined_ = false;
  Socket socket_;
};

}  // namespace ovelric
