// Any bytes as a constellation capture buffer, then the plotting geometry of every sample.
// Odd first bytes lay the input out as payload in whole blocks, so that short inputs already
// reach the marker and record logic; even ones pass the rest of the input on unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "measuring/constellation_capture.h"
#include "measuring/constellation_mask.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Blocks of payload from the input (the rest filled with a byte that is never a marker), zero
// trailers, and sometimes a part block at the end.
std::vector<std::uint8_t> LayOut(const std::uint8_t* data, std::size_t size) {
  using namespace quadctl;
  using protocol::kSamplePayloadLength;
  using protocol::kSampleRecordLength;
  const std::size_t blocks = 1 + data[0] % (kCaptureMaxBlocks + 2);
  const std::size_t tail = (data[0] & 0x80) != 0 ? kSampleRecordLength / 2 : 0;
  std::vector<std::uint8_t> capture(blocks * kSampleRecordLength + tail, 0);
  std::size_t used = 1;
  for (std::size_t b = 0; b < blocks; ++b) {
    const auto payload = capture.begin() + static_cast<std::ptrdiff_t>(b * kSampleRecordLength);
    const std::size_t n = std::min(kSamplePayloadLength, size - used);
    std::copy_n(data + used, n, payload);
    std::fill(payload + static_cast<std::ptrdiff_t>(n), payload + kSamplePayloadLength, 0x11);
    used += n;
  }
  return capture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quadctl;
  using protocol::kSamplePayloadLength;
  if (size < 2) return 0;
  std::vector<std::uint8_t> buffer;
  if ((data[0] & 1) != 0) {
    buffer = LayOut(data + 1, size - 1);
  } else {
    buffer.assign(data + 1, data + size);
  }
  const ConstellationCapture capture = DecodeConstellationCapture(buffer);
  Require(capture.blocks_used <= kCaptureMaxBlocks);
  Require(capture.payload_length == capture.blocks_used * kSamplePayloadLength);
  Require(capture.record_start + capture.record_length <= capture.payload_length);
  Require(capture.record_length % 4 == 0);
  Require(capture.samples.size() <= (kCaptureMaxBlocks * kSamplePayloadLength - 8) / 2);
  for (const ConstellationSample& s : capture.samples) {
    Require(s.x >= -128 && s.x <= 127 && s.y >= -128 && s.y <= 127);
    const CanvasLine dot = PlotConstellationPoint(s.x, s.y);
    Require(dot.from.x >= 0 && dot.to.x < kCanvasSize && dot.from.y >= 0 && dot.to.y < kCanvasSize);
  }
  return 0;
}
