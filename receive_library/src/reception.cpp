/*
 * Keeps at most one process-wide reception: startReception builds the slot ring and a receive
 * thread that fills it, receiveDatagram takes filled slots in ring order, and stopReception
 * deletes it all. current is set only after setUp fully succeeds; an HresultException or bad_alloc
 * deletes the partly built Reception and becomes a start-failure result.
 */
#include "reception.h"

#include <cstring>
#include <memory>
#include <new>

#include "counter.h"
#include "errors.h"
#include "receive_thread.h"
#include "slot_table.h"

namespace ovelric {

namespace {

constexpr int32_t kAlreadyRunning = 1;
constexpr int32_t kTimeLimitPassed = -1;

struct Reception {
  SlotTable slots;
  std::unique_ptr<ReceiveThread> thread;  // declared after the slots: stops before they go
  // The next slot the caller reads; it advances only after a slot is handed back, which keeps
  // arrival order.
  uint32_t readIndex = 0;
  int64_t startTime = 0;
  int32_t timeLimitMs = -1;
};

// The reception counts as started exactly while this exists.
Reception* current = nullptr;

void setUp(Reception& reception, uint32_t bindAddress, int32_t port, int32_t slotSize,
           int32_t slotCount, int32_t timeLimitMs, uint32_t groupAddress) {
  reception.slots.create(static_cast<uint32_t>(slotSize), static_cast<uint32_t>(slotCount));
  reception.thread = std::make_unique<ReceiveThread>(
      bindAddress, static_cast<uint16_t>(port & 0xFFFF), reception.slots, groupAddress);
  // This comes before resume because on POSIX the new thread reads the flag once, when it starts.
  reception.thread->setHighestPriority();
  reception.readIndex = 0;
  reception.thread->resume();
  reception.startTime = counterNow();
  reception.timeLimitMs = timeLimitMs;
}

bool timeLimitPassed(const Reception& reception) {
  if (reception.timeLimitMs == -1) return false;
  const int64_t elapsed = elapsedMs(reception.startTime, counterNow(), counterFrequency());
  // The test is strictly greater: with a 100 ms limit, a call at 100 ms still reads, and one at
  // 101 ms returns kTimeLimitPassed.
  return elapsed > reception.timeLimitMs;
}

}  // namespace

int32_t startReception(uint32_t bindAddress, int32_t port, int32_t slotSize, int32_t slotCount,
                       int32_t timeLimitMs, uint32_t groupAddress) {
  if (current != nullptr) return kAlreadyRunning;
  if (slotSize <= 0 || slotCount <= 0) return startFailureResult(invalidArgumentError());
  auto* reception = new (std::nothrow) Reception;
  if (reception == nullptr) return startFailureResult(outOfMemoryError());
  try {
    setUp(*reception, bindAddress, port, slotSize, slotCount, timeLimitMs, groupAddress);
  } catch (const HresultException& failure) {
    delete reception;
    return startFailureResult(failure.code());
  } catch (const std::bad_alloc&) {
    delete reception;
    return startFailureResult(outOfMemoryError());
  }
  current = reception;
  return 0;
}

// The time limit is tested before any slot is looked at: datagrams still held in the ring are
// no longer delivered once it has passed.
int32_t receiveDatagram(void* buffer, uint32_t bufferSize, uint32_t waitMs) {
  if (current == nullptr) return 0;
  try {
    // A failure while reading the counter is reported as no datagram, not as an error.
    if (timeLimitPassed(*current)) return kTimeLimitPassed;
  } catch (const HresultException&) {
    return 0;
  }
  ReceiveBuffer& slot = current->slots[current->readIndex];
  // On a timeout readIndex is unchanged, so the next call waits on the same slot.
  if (!slot.filled().wait(waitMs)) return 0;
  // The datagram is clipped to the caller's buffer: 1500 bytes into a 1024-byte buffer returns
  // 1024, and the other 476 are lost when the slot goes back.
  const uint32_t length = bufferSize < slot.length() ? bufferSize : slot.length();
  if (length > 0 && buffer != nullptr) std::memcpy(buffer, slot.data(), length);
  slot.handToThread();
  current->readIndex = current->slots.next(current->readIndex);
  return static_cast<int32_t>(length);
}

int32_t stopReception() {
  // Deleting stops the thread before the slots go; with no reception this deletes null and still
  // returns 0.
  delete current;
  current = nullptr;
  return 0;
}

}  // namespace ovelric
