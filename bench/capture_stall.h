// The longest stall of the event loop while a constellation capture runs on the real link, Qt
// timers and receive library: against unitsim streaming samples, and with no stream at all.
#pragma once

#include <string>

#include "timing.h"

namespace quadctl::bench {

struct StallResult {
  Figures figures;        // per capture: the longest gap between two 1 ms heartbeats
  std::size_t bytes = 0;  // gathered by the last capture
  std::string error;
};

// Needs a QApplication. `withStream` starts unitsim on 127.0.0.2; without it the start message
// goes to a loopback port nobody listens on, so the capture waits for its silence to end.
StallResult BenchCaptureStall(int captures, bool withStream);

}  // namespace quadctl::bench
