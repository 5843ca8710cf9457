/*
 * Derives the frequency text, raster label and five-byte tuner word of a ChannelSlot. Every sum,
 * product and quotient goes through int32_math's Add, Mul and Div. The input frequency is
 * Frequency * 10000 kHz plus RasterSteps scaled by the raster divisor. NextRaster changes the
 * divisor and rescales the steps to keep that offset as close as it can.
 */
#include "config/channel_model.h"

#include <cstdio>

#include "config/int32_math.h"

namespace quadctl {

using namespace int32_math;

std::string CutChannelName(std::string_view name) {
  return std::string(name.substr(0, kMaxChannelNameLength));
}

namespace {

// RasterSteps * 10000 / RasterDivisor, the fine offset in kHz.
int32_t StepOffsetKhz(const ChannelSlot& slot) {
  // Example: 30 steps at divisor 60 give 300000 / 60 = 5000 kHz.
  return Div(Mul(slot.RasterSteps, 10000), slot.RasterDivisor);
}

}  // namespace

int32_t FrequencyKhz(const ChannelSlot& slot) {
  return Add(Mul(slot.Frequency, 10000), StepOffsetKhz(slot));
}

std::string FrequencyText(std::string_view prefix, const ChannelSlot& slot) {
  const int32_t f = FrequencyKhz(slot);
  // Only a hand-edited file gives a negative frequency; show it with one sign, not "-1.-500".
  const int64_t magnitude = f < 0 ? -int64_t{f} : int64_t{f};
  char buf[48];
  // One leading blank from 100 MHz up and three below: 650000 kHz gives " 650.000 MHz".
  std::snprintf(buf, sizeof buf, "%s%s%lld.%03lld MHz", f >= 100000 ? " " : "   ", f < 0 ? "-" : "",
                static_cast<long long>(magnitude / 1000), static_cast<long long>(magnitude % 1000));
  std::string text(prefix);
  text += buf;
  return text;
}

std::string RasterLabelText(int32_t divisor) {
  return "Raster: " + std::to_string(Div(10000, divisor)) + " kHz";
}

namespace {

int32_t NextDivisor(int32_t current) {
  switch (current) {
    case 60:
      return 200;
    case 200:
      return 160;
    case 160:
      return 60;
    default:
      return 60;
  }
}

}  // namespace

std::string NextRaster(ChannelSlot& slot) {
  const int32_t o = slot.RasterDivisor;
  const int32_t s = slot.RasterSteps;
  const int32_t n = NextDivisor(o);
  // c is the current offset in kHz, s2 is the step count at the new divisor cut toward zero, and d
  // is the offset s2 gives. When the cut lost at least half a new step (5000 / n kHz), s2 goes up
  // by one. Example, 60 to 200 with 2 steps: c = 333, s2 = 6, d = 300, and 33 >= 25, so s2 becomes
  // 7.
  const int32_t c = Div(Mul(s, 10000), o);
  int32_t s2 = Div(Mul(s, n), o);
  const int32_t d = Div(Mul(s2, 10000), n);
  if (Sub(c, d) >= Div(5000, n)) s2 = Add(s2, 1);
  slot.RasterDivisor = n;
  slot.RasterSteps = s2;
  return RasterLabelText(n);
}

uint8_t TunerBandByte(int32_t lo_khz) {
  struct Band {
    int32_t above;
    uint8_t byte;
  };
  static constexpr Band kBands[] = {{830000, 0xEC}, {620000, 0xAC}, {480000, 0x6C}, {420000, 0xCA},
                                    {290000, 0xAA}, {197000, 0x6A}, {160000, 0xC9}, {130000, 0xA9}};
  for (const Band& band : kBands) {
    // The thresholds fall from first to last, so the first one exceeded picks the byte. A
    // frequency at or below all of them gets the final byte.
    if (lo_khz > band.above) return band.byte;
  }
  return 0x69;
}

std::array<uint8_t, 5> TunerWord(const ChannelSlot& slot) {
  // The frequency counted in raster steps. Each listed divisor then adds its own constant and
  // picks its step byte, and any other divisor keeps n and 0xC8.
  int32_t n = Add(Mul(slot.Frequency, slot.RasterDivisor), slot.RasterSteps);
  uint8_t step_byte = 0xC8;
  switch (slot.RasterDivisor) {
    case 60:
      step_byte = 0xCA;
      n = Add(n, 217);
      break;
    case 160:
      step_byte = 0xC8;
      n = Add(n, 579);
      break;
    case 200:
      step_byte = 0xCB;
      n = Add(n, 723);
      break;
    default:
      break;
  }
  const int32_t lo = Add(Add(StepOffsetKhz(slot), Mul(slot.Frequency, 10000)), 36167);
  const auto un = static_cast<uint32_t>(n);
  // High and low byte of n (higher bits dropped), the step byte, the band byte, then a fixed 0x80.
  return {static_cast<uint8_t>((un >> 8) & 0xFF), static_cast<uint8_t>(un & 0xFF), step_byte,
          TunerBandByte(lo), 0x80};
}

}  // namespace quadctl
