// One slot of the ring. Exactly one of its two events is set while a reception runs:
// free (the receive thread may fill it) or filled (the caller may fetch it).
#pragma once

#include <cstdint>

#include "manual_event.h"

namespace ovelric {

class ReceiveBuffer {
 public:
  // Over storage that someone else owns; starts free and not filled.
  ReceiveBuffer(uint8_t* data, uint32_t capacity);
  virtual ~ReceiveBuffer();
  ReceiveBuffer(const ReceiveBuffer&) = delete;
  ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

  uint8_t* data() const { return data_; }
  uint32_t capacity() const { return capacity_; }
  uint32_t length() const { return length_; }

  ManualEvent& filled() { return filled_; }
  ManualEvent& free() { return free_; }

  // Receive thread: the slot now holds length bytes; hands it to the caller.
  void handToCaller(uint32_t length);
  // Caller: the slot's bytes have been taken; hands it back to the receive thread.
  void handToThread();

 private:
  ManualEvent filled_;
  ManualEvent free_;
  uint8_t* data_;
  uint32_t capacity_;
  uint32_t length_ = 0;
  bool ownsData_ = false;
};

}  // namespace ovelric
