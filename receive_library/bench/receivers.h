// The two receivers the benchmark compares, fed by the same sender with the same buffer size.
#pragma once

#include <cstdint>
#include <vector>

#include "sender.h"

namespace bench {

struct Tally {
  uint32_t delivered = 0;  // distinct sequence numbers seen
  uint32_t outOfOrder = 0;
  int32_t receiveBuffer = 0;  // effective socket receive buffer, bytes
};

// The library: startReceive/receive with 1000 slots of 2000 bytes, copying each datagram out.
Tally receiveWithLibrary(uint32_t count, uint32_t ratePerSecond);
// A bare recvmmsg loop on a socket set up like the library's.
Tally receiveBare(uint32_t count, uint32_t ratePerSecond);

}  // namespace bench
