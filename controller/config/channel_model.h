// The per-demodulator channel store and its frequency arithmetic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quadctl {

inline constexpr int kDemodCount = 4;
inline constexpr int kSlotCount = 10;
inline constexpr std::size_t kMaxChannelNameLength = 200;
inline constexpr const char* kDefaultChannelName = "Write your channel identifier here!";
// Name given to slot 0 of every demodulator after start-up (eight leading blanks).
inline constexpr const char* kLastReadChannelName = "        Data from last read cycle";

// One stored channel configuration. Codes are the item positions of the panel's lists; the
// defaults are what a missing settings key gives.
struct ChannelSlot {
  int32_t Frequency = 65;      // whole part, units of 10 MHz
  int32_t RasterSteps = 0;     // signed fine offset in raster steps
  int32_t RasterDivisor = 60;  // raster steps per 10 MHz (60, 160, 200)
  int32_t Bandwidth = 0;       // 0 = 8 MHz, 1 = 7 MHz, 2 = 6 MHz
  int32_t FftMode = 2;         // 0 = 2k, 1 = 8k, 2 = automatic
  int32_t GuardInterval = 4;   // 0 = 1/32 .. 3 = 1/4, 4 = automatic
  int32_t PowerOn = 1;         // 1 = powered, 0 = standby
  int32_t Constellation = 2;   // 0 = QPSK, 1 = 16QAM, 2 = 64QAM
  int32_t PulseKiller = 1;
  int32_t Hierarchy = 0;  // 0 = none, 1/2/3 = alpha 1/2/4
  int32_t Spectrum = 1;   // 0 = inverse, 1 = normal
  int32_t UseTps = 1;
  int32_t OutputStream = 0;  // 0 = HP TS, 1 = LP TS, 2 = HP constellation, 3 = LP constellation
  int32_t HpCodeRate = 3;    // 0 = 1/2 .. 4 = 7/8
  int32_t LpCodeRate = 3;
  std::string ChannelName = kDefaultChannelName;  // at most kMaxChannelNameLength bytes

  bool operator==(const ChannelSlot&) const = default;
};

// Ten slots of one demodulator; slot 0 holds what the last read brought back.
struct ConfigRecord {
  std::array<ChannelSlot, kSlotCount> slots{};
  uint8_t ProgramCommand = 0;  // only meaningful while program data is encoded

  bool operator==(const ConfigRecord&) const = default;
};

using ConfigRecords = std::array<ConfigRecord, kDemodCount>;

// Cuts a channel name to what a slot keeps (200 bytes).
std::string CutChannelName(std::string_view name);

// Input frequency in kHz: Frequency * 10000 + RasterSteps * 10000 / RasterDivisor, in wrapping
// signed 32-bit arithmetic truncating toward zero. A divisor of 0 makes the step part 0.
int32_t FrequencyKhz(const ChannelSlot& slot);

// Selector text: prefix, one blank (>= 100 MHz) or three, "MMM.kkk", " MHz".
std::string FrequencyText(std::string_view prefix, const ChannelSlot& slot);

// "Raster: " + 10000 / divisor + " kHz" (0 for a divisor of 0).
std::string RasterLabelText(int32_t divisor);

// Moves the slot to the next raster (60 -> 200 -> 160 -> 60, anything else -> 60), rescales
// RasterSteps and returns the new raster label text.
std::string NextRaster(ChannelSlot& slot);

// Five bytes telling the tuner the input frequency, step size and band.
std::array<uint8_t, 5> TunerWord(const ChannelSlot& slot);

// The band byte of TunerWord for a local-oscillator frequency in kHz.
uint8_t TunerBandByte(int32_t lo_khz);

}  // namespace quadctl
