#include "receive_thread.h"

#include <cstring>

#include "errors.h"

namespace ovelric {

namespace {

constexpr uint32_t kMaxBatch = 64;

}  // namespace

ReceiveThread::ReceiveThread(uint32_t bindAddress, uint16_t port, SlotTable& slots,
                             uint32_t groupAddress)
    : bindAddress_(bindAddress), port_(port), slots_(slots), groupAddress_(groupAddress) {
  const bool group = isMulticastGroup(groupAddress_);
  socket_.setReceiveBuffer(kReceiveBufferBytes);
  socket_.bind(bindAddress_, port_, group);
  if (group) {
    socket_.joinGroup(groupAddress_, bindAddress_);
    joined_ = true;
  }
  for (uint32_t i = 0; i < slots_.count(); ++i) slots_[i].handToThread();
}

ReceiveThread::~ReceiveThread() {
  stop_ = true;
  if (joined_) socket_.leaveGroup(groupAddress_, bindAddress_);
  socket_.wake();
  for (uint32_t i = 0; i < slots_.count(); ++i) {
    slots_[i].filled().set();
    slots_[i].free().set();
  }
  join();
  socket_.close();
}

int32_t ReceiveThread::run() {
  try {
    receiveLoop();
    return 0;
  } catch (const HresultException& failure) {
    return threadExitCode(failure.code());
  } catch (...) {
    return 0;
  }
}

void ReceiveThread::receiveLoop() {
  DatagramView views[kMaxBatch];
  uint32_t index = 0;
  for (;;) {
    if (stop_) return;
    slots_[index].free().wait(kWaitForever);
    if (stop_) return;
    const uint32_t count = freeSlotsFrom(index);
    uint32_t slot = index;
    for (uint32_t i = 0; i < count; ++i, slot = slots_.next(slot)) {
      views[i] = {slots_[slot].data(), slots_[slot].capacity(), 0};
    }
    index = handOver(index, views, socket_.receive(views, count));
  }
}

// The caller frees slots in ring order, so the free ones from index on form one run; a slot seen
// free stays free until this thread fills it.
uint32_t ReceiveThread::freeSlotsFrom(uint32_t index) {
  uint32_t count = 1;
  uint32_t slot = slots_.next(index);
  while (count < kMaxBatch && count < slots_.count() && slots_[slot].free().isSet()) {
    ++count;
    slot = slots_.next(slot);
  }
  return count;
}

// Zero-byte datagrams carry nothing to hand out and are skipped; the ones after them move up a
// slot so that the ring keeps arrival order without gaps.
uint32_t ReceiveThread::handOver(uint32_t first, const DatagramView* views, size_t received) {
  uint32_t slot = first;
  for (size_t i = 0; i < received; ++i) {
    const DatagramView& view = views[i];
    if (view.length == 0) continue;
    ReceiveBuffer& target = slots_[slot];
    if (target.data() != view.data) std::memmove(target.data(), view.data, view.length);
    target.handToCaller(view.length);
    slot = slots_.next(slot);
  }
  return slot;
}

}  // namespace ovelric
