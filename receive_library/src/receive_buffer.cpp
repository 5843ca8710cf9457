#include "receive_buffer.h"

namespace ovelric {

ReceiveBuffer::ReceiveBuffer(uint8_t* data, uint32_t capacity) : data_(data), capacity_(capacity) {
  filled_.reset();
  free_.set();
}

ReceiveBuffer::~ReceiveBuffer() {
  if (ownsData_) delete[] data_;
}

// The length is written before the filled event is set; the event's own synchronisation makes
// it visible to the caller that waits on that event.
void ReceiveBuffer::handToCaller(uint32_t length) {
  length_ = length;
  free_.reset();
  filled_.set();
}

void ReceiveBuffer::handToThread() {
  filled_.reset();
  free_.set();
}

}  // namespace ovelric
