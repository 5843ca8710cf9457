// What one simulated demodulator was programmed with, and the fields of that block it acts on.
#pragma once

#include <cstdint>

#include "config/program_encoder.h"
#include "protocol/block_layout.h"

namespace unitsim {

// Bits of the first byte of a ProgramBlock as the unit reads them.
inline constexpr uint8_t kProgramModeBits = 0x05;
inline constexpr uint8_t kStoreSettingsBit = 0x02;
inline constexpr uint8_t kStandbyBit = 0x08;

// Offsets of the echoed settings inside a block.
inline constexpr std::size_t kEchoFirst = quadctl::block::kFrequency;
inline constexpr std::size_t kEchoLast = quadctl::block::kProgrammingTime + 7;
inline constexpr std::size_t kPowerFlagOffset = quadctl::block::kPowerOn;

struct DemodState {
  quadctl::ProgramBlock block{};  // the block last programmed (or the factory setting)
  bool powered = true;

  bool operator==(const DemodState&) const = default;
};

// The setting every demodulator leaves the factory with; demodulators differ so an operator can
// tell them apart (demod 1..4).
DemodState FactoryState(int demod);

// Settings the reception model needs, read back from the programmed block.
struct ProgrammedChannel {
  int32_t frequency_khz = 0;
  // On the raster exactly, where frequency_khz (as the controller reads it) drops the fraction
  // of a 1/6 MHz step.
  int64_t frequency_hz = 0;
  int bandwidth = 0;
  int fft_mode = 0;
  int guard_interval = 0;
  int constellation = 0;
  int hierarchy = 0;
  int output_stream = 0;
  int hp_code_rate = 0;
  int lp_code_rate = 0;
};

ProgrammedChannel ReadChannel(const quadctl::ProgramBlock& block);

// True when the first byte asks for the block to be taken.
inline bool IsProgrammingCommand(uint8_t command) {
  return (command & kProgramModeBits) == kProgramModeBits;
}

}  // namespace unitsim
