// The ring: one storage block of slotSize x slotCount bytes and one ReceiveBuffer per slot.
#pragma once

#include <cstdint>

#include "receive_buffer.h"

namespace ovelric {

class SlotTable {
 public:
  SlotTable() = default;
  ~SlotTable();
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;

  // Throws Win32Exception (out of memory) when the storage or the table cannot be allocated.
  void create(uint32_t slotSize, uint32_t slotCount);

  ReceiveBuffer& operator[](uint32_t index) { return slots_[index]; }
  uint32_t count() const { return made_; }
  uint32_t next(uint32_t index) const { return index + 1 == made_ ? 0 : index + 1; }

 private:
  void destroy();

  uint8_t* storage_ = nullptr;
  ReceiveBuffer* slots_ = nullptr;  // raw memory for slotCount objects
  uint32_t made_ = 0;               // slots constructed so far
};

}  // namespace ovelric
