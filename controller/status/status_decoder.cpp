/*
 * Turns a Read Data payload into one DemodStatus per demodulator, and can copy a decoded status
 * into slot 0 of a ConfigRecord. Each demodulator's 250-byte block is first copied out with zero
 * padding, so every later read at a block offset stays in bounds even for a short payload. Fields
 * are then read at the offsets of block_layout and scaled by the public conversion functions,
 * which other callers can also use on single raw values. The four-argument DecodeStatusBlock is
 * the three-argument one followed by WriteBackToSlot0.
 */
#include "status/status_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "protocol/block_layout.h"

namespace quadctl {
namespace {

using namespace block;
using namespace block_scale;

using Block = std::array<std::uint8_t, kStatusBlockSize>;

// A copy of block demod, zero where read_data ends early.
Block CopyBlock(std::span<const std::uint8_t> read_data, int demod) {
  // Value-initialised, so any byte not copied below stays 0. Example: demod 4 starts at 750; a
  // 900-byte read_data copies 150 bytes and leaves 100 zeros, and a 700-byte one copies nothing.
  Block block{};
  const std::size_t start = static_cast<std::size_t>(demod - 1) * kStatusBlockSize;
  if (start < read_data.size()) {
    const std::size_t n = std::min(kStatusBlockSize, read_data.size() - start);
    std::copy_n(read_data.begin() + static_cast<std::ptrdiff_t>(start), n, block.begin());
  }
  return block;
}

// Least significant byte first: bytes 01 02 03 04 give 0x04030201.
std::uint32_t LittleEndian32(const Block& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

// Assembles the eight bytes least significant first and reinterprets the bit pattern as a double,
// whatever the host byte order.
double LittleEndianDouble(const Block& b, std::size_t at) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{b[at + i]} << (8 * i);
  return std::bit_cast<double>(bits);
}

ReceivedTps DecodeTps(std::uint8_t b4, std::uint8_t b5) {
  ReceivedTps tps;
  tps.constellation = b4 & 0x03;
  tps.guardInterval = (b4 >> 2) & 0x03;
  tps.hierarchy = (b4 >> 2) & 0x03;
  tps.mode8k = (b4 & 0x10) != 0;
  tps.hpCodeRate = b5 & 0x07;
  tps.lpCodeRate = (b5 >> 3) & 0x07;
  return tps;
}

ChannelSlot DecodeProgrammed(const Block& b) {
  ChannelSlot slot;
  // The unsigned words are reinterpreted as signed, so a word with its top bit set becomes
  // negative.
  slot.Frequency = static_cast<std::int32_t>(LittleEndian32(b, kFrequency));
  slot.RasterSteps = static_cast<std::int32_t>(LittleEndian32(b, kRasterSteps));
  slot.RasterDivisor = b[kRasterDivisor];
  slot.Bandwidth = b[kBandwidth];
  slot.FftMode = b[kFftMode];
  slot.GuardInterval = b[kGuardInterval];
  // Only called once the block's power flag is set, so the echoed settings always describe a
  // powered demodulator.
  slot.PowerOn = 1;
  slot.Constellation = b[kConstellation];
  slot.PulseKiller = b[kPulseKiller];
  slot.Hierarchy = b[kHierarchy];
  slot.Spectrum = b[kSpectrum];
  slot.UseTps = b[kUseTps];
  slot.OutputStream = b[kOutputStream];
  slot.HpCodeRate = b[kHpCodeRate];
  slot.LpCodeRate = b[kLpCodeRate];
  return slot;
}

std::string DecodeChannelName(const Block& b) {
  const auto first = b.begin() + kChannelName;
  // Stops at the first zero byte; a name filling the whole field has no terminator and keeps all
  // kChannelNameSize bytes, unconverted.
  const auto end = std::find(first, first + kChannelNameSize, std::uint8_t{0});
  return std::string(first, end);
}

WindowValues DecodeWindowValues(const Block& b) {
  WindowValues w;
  w.syncFirst = b[kSyncFirst];
  w.syncSecond = b[kSyncSecond];
  w.lengthIndicator = b[kLengthIndicator] & 0x3F;
  w.reservedFirst = b[kReservedFirst] & 0x3F;
  w.reservedSecond = b[kReservedSecond] & 0x3F;
  w.digitalGainDb = DigitalGainDb(b[kDigitalGain]);
  w.bandwidthMhz = BandwidthMhz(b[kBandwidth]);
  // The time-error scale depends on the bandwidth code from the same block.
  w.timeErrorPpm = TimeErrorPpm(b[kTimeError], b[kBandwidth]);
  // Stored high byte first, unlike the 32-bit fields: bytes FF FE give 0xFFFE, read as -2.
  const auto raw_frequency =
      static_cast<std::uint16_t>((b[kFrequencyError] << 8) | b[kFrequencyError + 1]);
  w.frequencyErrorHz = FrequencyErrorHz(static_cast<std::int16_t>(raw_frequency));
  const auto count = static_cast<std::uint16_t>((b[kViterbiCount] << 8) | b[kViterbiCount + 1]);
  w.viterbiBer = ViterbiBer(count);
  w.reedSolomonCount = ReedSolomonCount(b[kReedSolomon], b[kReedSolomon + 1], b[kReedSolomon + 2]);
  return w;
}

}  // namespace

double SignalToNoiseDb(std::uint8_t raw) {
  // A raw value of 0 is treated as 1 so the ratio passed to the logarithm stays finite.
  const long double x = raw == 0 ? 1.0L : static_cast<long double>(raw);
  return static_cast<double>(std::log(kSnrFullScale / x) * kSnrNumerator / kSnrDenominator);
}

double DigitalGainDb(std::uint8_t raw) {
  return raw / kGainStepsPerDb - kGainOffsetDb;
}

int BandwidthMhz(std::int32_t bandwidth_code) {
  switch (bandwidth_code) {
    case 1:
      return 7;
    case 2:
      return 6;
    case 0:
    default:
      return 8;
  }
}

double TimeErrorPpm(std::uint8_t raw, std::int32_t bandwidth_code) {
  // The raw byte is a signed error: 0xFF becomes -1 before scaling.
  const std::int32_t t = static_cast<std::int8_t>(raw);
  // The bandwidth in MHz, shifted left and held in 64 bits; a wider channel gives a smaller ppm
  // for the same raw value.
  const std::int64_t divisor = std::int64_t{BandwidthMhz(bandwidth_code)} << kTimeErrorShift;
  return static_cast<double>(t * kTimeErrorFactor) * 1000000.0 / static_cast<double>(divisor);
}

double FrequencyErrorHz(std::int16_t raw) {
  return raw * kFrequencyErrorClockHz / kFrequencyErrorSteps;
}

double ViterbiBer(std::uint16_t count) {
  // A count of 0 gives what half a count would, so the logarithmic chart never sees zero.
  return count == 0 ? 1.0 / kViterbiPeriod : 2.0 * count / kViterbiPeriod;
}

std::uint32_t ReedSolomonCount(std::uint8_t b36, std::uint8_t b37, std::uint8_t b38) {
  return ((((std::uint32_t{b36} & 0x0F) << 4) + b37) << 8) + b38;
}

int CarrierOffsetCode(std::uint8_t b4, std::uint8_t b5) {
  return (b4 >> 5) + (b5 >> 6);
}

DemodStatus DecodeStatusBlock(std::span<const std::uint8_t> read_data, int demod,
                              std::uint8_t presence_mask) {
  DemodStatus status;
  status.demodulator = demod;
  // Same test as PresenceResult::IsPresent. An absent demodulator returns with only demodulator
  // set, and one in standby with powered false and everything else at its default, so callers
  // check present and powered before reading other fields.
  status.present = demod >= 1 && demod <= 4 && (presence_mask & (1u << (demod - 1))) != 0;
  if (!status.present) return status;
  const Block b = CopyBlock(read_data, demod);
  status.powered = b[kPowerOn] != 0;
  if (!status.powered) return status;

  status.tps = DecodeTps(b[kTpsFirst], b[kTpsSecond]);
  status.carrierOffsetCode = CarrierOffsetCode(b[kTpsFirst], b[kTpsSecond]);
  status.lockFlags = b[kLockFlags] & 0x0F;
  status.programmed = DecodeProgrammed(b);
  status.channelName = DecodeChannelName(b);
  // DecodeProgrammed does not read the name, so it is copied into the echoed settings here;
  // WriteBackToSlot0 stores slot 0's name from this copy.
  status.programmed.ChannelName = status.channelName;
  status.berEstimateCode = b[kBerEstimate] & 0x1F;
  status.snrDb = SignalToNoiseDb(b[kSignalToNoise]);
  status.programmingTime = LittleEndianDouble(b, kProgrammingTime);
  status.window = DecodeWindowValues(b);
  return status;
}

DemodStatuses DecodeStatusBlocks(std::span<const std::uint8_t> read_data,
                                 std::uint8_t presence_mask) {
  DemodStatuses statuses;
  // Demodulator d lands at index d-1, so a panel indexes by its number minus one.
  for (int d = 1; d <= kDemodCount; ++d) {
    statuses[static_cast<std::size_t>(d - 1)] = DecodeStatusBlock(read_data, d, presence_mask);
  }
  return statuses;
}

void WriteBackToSlot0(const DemodStatus& status, ConfigRecord& record) {
  if (!status.present) return;
  ChannelSlot& slot0 = record.slots[0];
  if (!status.powered) {
    slot0.PowerOn = 0;
    return;
  }
  // Whole-slot assignment: any field DecodeProgrammed does not set takes the value a fresh
  // ChannelSlot holds.
  slot0 = status.programmed;
}

DemodStatus DecodeStatusBlock(std::span<const std::uint8_t> read_data, int demod,
                              std::uint8_t presence_mask, ConfigRecord& record) {
  DemodStatus status = DecodeStatusBlock(read_data, demod, presence_mask);
  WriteBackToSlot0(status, record);
  return status;
}

}  // namespace quadctl
