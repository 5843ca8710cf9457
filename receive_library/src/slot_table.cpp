/*
 * Builds the ring from one byte block cut into equal slots and a raw array of ReceiveBuffers
 * constructed in place over them; made_ counts the constructed buffers, so destroy handles full,
 * partly built and empty tables alike.
 */
#include "slot_table.h"

#include <cstddef>
#include <limits>
#include <new>

#include "errors.h"

namespace ovelric {

SlotTable::~SlotTable() {
  destroy();
}

void SlotTable::create(uint32_t slotSize, uint32_t slotCount) {
  destroy();
  const size_t maxSize = std::numeric_limits<size_t>::max();
  // Both byte totals must fit in size_t before they are multiplied; slotSize must be nonzero for
  // this division.
  if (slotCount > maxSize / slotSize || slotCount > maxSize / sizeof(ReceiveBuffer)) {
    throw Win32Exception(outOfMemoryError());
  }
  storage_ = new (std::nothrow) uint8_t[size_t{slotSize} * slotCount];
  void* table = ::operator new(sizeof(ReceiveBuffer) * slotCount, std::nothrow);
  if (storage_ == nullptr || table == nullptr) {
    ::operator delete(table);
    destroy();
    throw Win32Exception(outOfMemoryError());
  }
  slots_ = static_cast<ReceiveBuffer*>(table);
  for (uint32_t i = 0; i < slotCount; ++i) {
    new (&slots_[i]) ReceiveBuffer(storage_ + size_t{i} * slotSize, slotSize);
    ++made_;
  }
}

void SlotTable::destroy() {
  while (made_ > 0) slots_[--made_].~ReceiveBuffer();
  ::operator delete(slots_);
  slots_ = nullptr;
  delete[] storage_;
  storage_ = nullptr;
}

}  // namespace ovelric
