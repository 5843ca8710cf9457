// Decoding one full constellation capture and plotting its points onto the canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "timing.h"

namespace quadctl::bench {

// A capture of 15 whole sample blocks whose record fills every payload byte after the leading
// marker, so it decodes to the most points a capture can give. Samples sit on the 64QAM
// reference positions with a little noise, like a locked demodulator's.
std::vector<std::uint8_t> FullCapture();

struct CapturePlotResult {
  Figures figures;
  std::size_t blocks = 0;
  std::size_t points = 0;
  std::size_t red_pixels = 0;  // on the canvas after the last run, to show the plot happened
};

// Needs a QApplication. Each run: decode, turn the samples into plot lines, paint them onto a
// 300 x 300 canvas showing the 64QAM mask (redrawn untimed before the run).
CapturePlotResult BenchCapture(int runs);

struct ModulationErrorResult {
  Figures figures;
  std::size_t points = 0;
  std::string text;  // the figures' line, to show the work was done
};

// Each run: MER and EVM of the decoded full capture against the 64QAM mask (decoded untimed).
ModulationErrorResult BenchModulationError(int runs);

}  // namespace quadctl::bench
