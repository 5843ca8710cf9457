// Decoding one full Read Data reply and building the reports of all four panels and the
// measuring window, through the controller core's own read tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "timing.h"

namespace quadctl::bench {

// What the simulated unit answers to Read Data: 1032 bytes, four powered demodulators.
std::vector<std::uint8_t> SimulatedReadDataReply();

struct ReadResult {
  Figures figures;
  std::size_t reply_bytes = 0;
  std::size_t panel_reports = 0;      // per run
  std::size_t measuring_reports = 0;  // per run
};

// Each run: the reply reaches the controller (stored for the open Read Data exchange), then the
// read tick checks it, decodes the four status blocks and builds every report for the view.
ReadResult BenchRead(int runs);

}  // namespace quadctl::bench
