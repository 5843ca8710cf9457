// The process-wide reception behind the four entry points. All calls come from one thread.
#pragma once

#include <cstdint>

namespace ovelric {

int32_t startReception(uint32_t bindAddress, int32_t port, int32_t slotSize, int32_t slotCount,
                       int32_t timeLimitMs, uint32_t groupAddress);
int32_t receiveDatagram(void* buffer, uint32_t bufferSize, uint32_t waitMs);
int32_t stopReception();

}  // namespace ovelric
