/*
 * Builds the distinct factory setting each simulated demodulator starts with and reads a
 * programmed block back into the fields the reception model uses. FactoryState fills a ChannelSlot
 * from a fixed table and encodes it with the program-mode bits; ReadChannel decodes the
 * little-endian frequency fields and the single-byte settings from the same block layout.
 */
#include "demod_state.h"

#include <array>
#include <cmath>
#include <string>

#include "config/channel_model.h"

namespace unitsim {
namespace {

namespace block = quadctl::block;

constexpr int64_t kTenMhz = 10000000;

// 9 December 2025, 10:30, as a day count from 30 December 1899.
constexpr double kFactoryDay = 46000.4375;

struct Factory {
  int32_t frequency;
  int32_t steps;
  int32_t fft;
  int32_t guard;
  int32_t constellation;
  int32_t hp_rate;
};

constexpr std::array<Factory, 4> kFactory = {{
    {47, 24, 1, 3, 2, 1},  // 474 MHz, 8k, 1/4, 64QAM 2/3
    {49, 48, 1, 2, 2, 2},  // 498 MHz, 8k, 1/8, 64QAM 3/4
    {52, 12, 0, 0, 1, 0},  // 522 MHz, 2k, 1/32, 16QAM 1/2
    {55, 24, 1, 1, 0, 1},  // 554 MHz, 8k, 1/16, QPSK 2/3
}};

// Assembles four bytes low byte first: bytes 2F 00 00 00 at the offset give 47.
int32_t LittleEndian32(const quadctl::ProgramBlock& block, std::size_t offset) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(block[offset + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

}  // namespace

DemodState FactoryState(int demod) {
  // Demodulators 1..4 pick rows 0..3; other numbers wrap through the mask, so 5 takes row 0 and 0
  // takes row 3.
  const Factory& f = kFactory[static_cast<std::size_t>((demod - 1) & 3)];
  quadctl::ChannelSlot slot;
  slot.Frequency = f.frequency;
  slot.RasterSteps = f.steps;
  slot.FftMode = f.fft;
  slot.GuardInterval = f.guard;
  slot.Constellation = f.constellation;
  slot.HpCodeRate = f.hp_rate;
  // The factory setting uses the HP rate for the LP stream as well.
  slot.LpCodeRate = f.hp_rate;
  slot.ChannelName = "Factory setting, demodulator " + std::to_string(demod);
  DemodState state;
  state.block = quadctl::EncodeProgramBlock(kProgramModeBits, slot, kFactoryDay);
  state.powered = true;
  return state;
}

ProgrammedChannel ReadChannel(const quadctl::ProgramBlock& programmed) {
  quadctl::ChannelSlot slot;
  slot.Frequency = LittleEndian32(programmed, block::kFrequency);
  slot.RasterSteps = LittleEndian32(programmed, block::kRasterSteps);
  slot.RasterDivisor = programmed[block::kRasterDivisor];
  ProgrammedChannel channel;
  channel.frequency_khz = quadctl::FrequencyKhz(slot);
  // Whole 10 MHz units plus the raster steps as a fraction of 10 MHz, rounded to a hertz: with
  // Frequency 47, RasterSteps 24 and a divisor of 60 this is 470 000 000 + 4 000 000 = 474 000 000
  // Hz. A zero divisor falls back to the kHz value and avoids dividing by zero.
  channel.frequency_hz =
      slot.RasterDivisor > 0
          ? int64_t{slot.Frequency} * kTenMhz +
                std::llround(static_cast<double>(slot.RasterSteps) * kTenMhz / slot.RasterDivisor)
          : int64_t{channel.frequency_khz} * 1000;
  channel.bandwidth = programmed[block::kBandwidth];
  channel.fft_mode = programmed[block::kFftMode];
  channel.guard_interval = programmed[block::kGuardInterval];
  channel.constellation = programmed[block::kConstellation];
  channel.hierarchy = programmed[block::kHierarchy];
  channel.output_stream = programmed[block::kOutputStream];
  channel.hp_code_rate = programmed[block::kHpCodeRate];
  channel.lp_code_rate = programmed[block::kLpCodeRate];
  return channel;
}

}  // namespace unitsim
