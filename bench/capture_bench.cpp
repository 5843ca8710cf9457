/*
 * Builds one synthetic full constellation capture and times two consumers of it: decoding plus
 * plotting onto a canvas, and the MER and EVM measurement. FullCapture always yields the same
 * bytes because its noise comes from a fixed-seed generator. Each benchmark keeps figures from its
 * last run to show the work happened.
 */
#include "capture_bench.h"

#include <QColor>
#include <array>

#include "measuring/constellation_capture.h"
#include "measuring/constellation_mask.h"
#include "measuring/modulation_error.h"
#include "measuring/ui/constellation_canvas.h"
#include "measuring/ui/constellation_painter.h"

namespace quadctl::bench {

namespace {

using protocol::kSamplePayloadLength;
using protocol::kSampleRecordLength;

// Deterministic noise, so every run of the benchmark plots the same points.
class Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Only the upper 24 bits of the state are returned, from a start state of 12345.
    return state_ >> 8;
  }

 private:
  std::uint32_t state_ = 12345;
};

// A sample byte near one of the eight 64QAM levels; never 0, so no marker appears inside.
std::uint8_t SampleByte(Lcg& random) {
  static constexpr std::array<int, 8> kLevels = {-105, -75, -45, -15, 15, 45, 75, 105};
  // A random level plus noise from -4 to 4, so a value lies within 4 of its level; the smallest
  // levels, at 15 either side, keep it non-zero, and the guard below maps a 0 to 1 anyway. The
  // value is stored as a two's complement byte: -105 becomes 151.
  const int value = kLevels[random.Next() % 8] + static_cast<int>(random.Next() % 9) - 4;
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(value == 0 ? 1 : value));
}

}  // namespace

std::vector<std::uint8_t> FullCapture() {
  // Zero-filled, so the four leading marker bytes and any record bytes past the payload stay 0.
  std::vector<std::uint8_t> capture(kCaptureMaxBlocks * kSampleRecordLength, 0);
  Lcg random;
  for (std::size_t block = 0; block < kCaptureMaxBlocks; ++block) {
    const std::size_t first = block == 0 ? 4 : 0;  // the leading marker: four zero bytes
    for (std::size_t i = first; i < kSamplePayloadLength; ++i) {
      capture[block * kSampleRecordLength + i] = SampleByte(random);
    }
  }
  return capture;
}

CapturePlotResult BenchCapture(int runs) {
  using measuring::ui::ConstellationCanvas;
  const std::vector<std::uint8_t> capture = FullCapture();
  ConstellationCanvas canvas;
  const MaskDrawing mask = DrawConstellationMask(ConstellationMask::k64Qam);
  CapturePlotResult result;
  result.figures = Measure(
      runs, 5, [&] { measuring::ui::paintMask(canvas, mask); },
      [&] {
        const ConstellationCapture decoded = DecodeConstellationCapture(capture);
        std::vector<CanvasLine> lines;
        lines.reserve(decoded.samples.size());
        for (const ConstellationSample& s : decoded.samples) {
          lines.push_back(PlotConstellationPoint(s.x, s.y));
        }
        measuring::ui::plotLines(canvas, lines, kPointPenWidth, kPointColour);
        // Overwritten by each run, so the last run's counts remain.
        result.blocks = decoded.blocks_used;
        result.points = decoded.samples.size();
      });
  const QImage& image = canvas.image();
  // Opaque pure red; the count below takes only exact matches.
  const QRgb red = QColor(0xFF, 0x00, 0x00).rgb();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) result.red_pixels += image.pixel(x, y) == red ? 1 : 0;
  }
  return result;
}

ModulationErrorResult BenchModulationError(int runs) {
  // Decoded once, outside the timing; only the measurement below is timed.
  const ConstellationCapture decoded = DecodeConstellationCapture(FullCapture());
  ModulationErrorResult result;
  ModulationError error;
  result.figures = Measure(
      runs, 5, [] {},
      [&] { error = MeasureModulationError(decoded.samples, ConstellationMask::k64Qam); });
  result.points = error.points;
  result.text = ModulationErrorText(error);
  return result;
}

}  // namespace quadctl::bench
