// The library's four entry points. Nothing thrown inside may cross them.
#include "../ovelric.h"
#include "reception.h"

extern "C" {

OVELRIC_API int32_t OVELRIC_CALL startReceive(uint32_t bindAddress, int32_t port, int32_t slotSize,
                                              int32_t slotCount, int32_t timeLimitMs) {
  try {
    // A group of 0 has a first octet outside 224..239, so this is a plain unicast reception.
    return ovelric::startReception(bindAddress, port, slotSize, slotCount, timeLimitMs, 0);
  } catch (...) {
    // Any exception becomes 0xFFFF, the same value startFailureResult gives for low bits of 0 or
    // 1, so a caller never reads it as started.
    return 0xFFFF;
  }
}

OVELRIC_API int32_t OVELRIC_CALL startReceiveMC(uint32_t bindAddress, int32_t port,
                                                int32_t slotSize, int32_t slotCount,
                                                int32_t timeLimitMs, uint32_t groupAddress) {
  try {
    return ovelric::startReception(bindAddress, port, slotSize, slotCount, timeLimitMs,
                                   groupAddress);
  } catch (...) {
    return 0xFFFF;
  }
}

OVELRIC_API int32_t OVELRIC_CALL receive(void* buffer, uint32_t bufferSize, uint32_t waitMs) {
  try {
    return ovelric::receiveDatagram(buffer, bufferSize, waitMs);
  } catch (...) {
    // An exception reads as nothing arrived rather than as the time-limit result -1.
    return 0;
  }
}

OVELRIC_API int32_t OVELRIC_CALL stopReceive(void) {
  try {
    return ovelric::stopReception();
  } catch (...) {
    // Keeps the promise that stopReceive always returns 0, even when stopping throws.
    return 0;
  }
}

}  // extern "C"
