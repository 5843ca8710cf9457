/*
 * Builds each 250-byte program block at the offsets from block_layout. It packs flag bytes from
 * several slot fields, writes fixed bytes and bandwidth constants, copies the tuner word twice and
 * stores frequency and raster steps as little-endian 32-bit values. It then adds one byte per
 * setting, a blank-padded name and the encoding time as a little-endian double. EncodeProgramData
 * first sets every record's ProgramCommand from its panel, then encodes each demodulator's
 * selected slot into consecutive blocks.
 */
#include "config/program_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "protocol/block_layout.h"

namespace quadctl {

namespace {

uint8_t Low(int32_t v) {
  // Keeps only the low 8 bits: 300 gives 44, and -1 gives 0xFF.
  return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF);
}

void PutLe32(ProgramBlock& block, std::size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  // Low byte first whatever the host order: 0x01020304 becomes 04 03 02 01.
  for (std::size_t i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

void PutLeDouble(ProgramBlock& block, std::size_t at, double v) {
  // bit_cast keeps the IEEE-754 bits unchanged, and they are then stored low byte first.
  const auto u = std::bit_cast<uint64_t>(v);
  for (std::size_t i = 0; i < 8; ++i) block[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

uint8_t ModeByte(const ChannelSlot& s) {
  // Bit 0x10 is always set. Odd output codes (items 1 and 3 of the output list) set 0x08. FFT 2
  // and guard 4 are the Auto items of their lists.
  uint8_t b = 0x10;
  if (s.OutputStream % 2 != 0) b |= 0x08;
  if (s.FftMode == 2) b |= 0x04;
  if (s.GuardInterval == 4) b |= 0x02;
  if (s.UseTps > 0) b |= 0x01;
  return b;
}

uint8_t TpsByte(const ChannelSlot& s) {
  const auto hierarchy = static_cast<uint32_t>(s.Hierarchy);
  const auto guard = static_cast<uint32_t>(s.GuardInterval);
  // The masks keep hierarchy in bits 5-6, guard in bits 2-3 and constellation in bits 0-1, so
  // guard 4 (Auto) adds nothing. Hierarchy 1, guard 2, constellation 2 and FFT 1 give
  // 0x80|0x20|0x08|0x02|0x10 = 0xBA.
  uint32_t b = 0x80 | ((hierarchy << 5) & 0x60) | ((guard << 2) & 0x0C) |
               (static_cast<uint32_t>(s.Constellation) & 0x03);
  if (s.FftMode > 0) b |= 0x10;
  return static_cast<uint8_t>(b);
}

uint8_t CodeRateByte(const ChannelSlot& s) {
  // LP rate in bits 3-5 and HP rate in bits 0-2 under 0xC0: LP 1 with HP 3 gives 0xCB.
  return static_cast<uint8_t>(0xC0 | ((static_cast<uint32_t>(s.LpCodeRate) & 7) << 3) |
                              (static_cast<uint32_t>(s.HpCodeRate) & 7));
}

void PutBandwidth(ProgramBlock& block, int32_t bandwidth) {
  static constexpr uint8_t kConstants[3][block::kBandwidthConstantsSize] = {
      {0x5C, 0x32, 0xC2, 0x96, 0x6D},
      {0x6A, 0x02, 0x6A, 0x43, 0x9F},
      {0x7B, 0x2E, 0x11, 0xF0, 0xD2}};
  // A bandwidth outside 0..2 leaves these bytes at the zero the block started with.
  if (bandwidth < 0 || bandwidth > 2) return;
  std::memcpy(&block[block::kBandwidthConstants], kConstants[bandwidth],
              block::kBandwidthConstantsSize);
}

// The settings the unit echoes back one byte each.
void PutSettingBytes(ProgramBlock& block, const ChannelSlot& s) {
  block[block::kRasterDivisor] = Low(s.RasterDivisor);
  block[block::kBandwidth] = Low(s.Bandwidth);
  block[block::kFftMode] = Low(s.FftMode);
  block[block::kGuardInterval] = Low(s.GuardInterval);
  block[block::kPowerOn] = Low(s.PowerOn);
  block[block::kConstellation] = Low(s.Constellation);
  block[block::kPulseKiller] = Low(s.PulseKiller);
  block[block::kHierarchy] = Low(s.Hierarchy);
  block[block::kSpectrum] = Low(s.Spectrum);
  block[block::kUseTps] = Low(s.UseTps);
  block[block::kOutputStream] = Low(s.OutputStream);
  block[block::kHpCodeRate] = Low(s.HpCodeRate);
  block[block::kLpCodeRate] = Low(s.LpCodeRate);
}

}  // namespace

uint8_t ProgramCommandFor(const PanelFacts& panel) {
  // Programming mode with Store Settings in standby gives 5 + 2 + 8 = 15. Powered, not programming
  // and not storing gives 0.
  uint8_t command = panel.programming_mode ? 5 : 0;
  if (panel.store_settings) command += 2;
  if (panel.power_tag == 0) command += 8;
  return command;
}

ProgramBlock EncodeProgramBlock(uint8_t program_command, const ChannelSlot& s, double encoded_at) {
  // Value-initialised, so every byte not written below is 0.
  ProgramBlock block{};
  block[block::kProgramCommand] = program_command;
  block[block::kModeFlags] = ModeByte(s);
  block[block::kTpsSettings] = TpsByte(s);
  block[block::kCodeRates] = CodeRateByte(s);
  // Normal spectrum (code 1 and above) sets 0x20 on top of the 0x08 base, and an active pulse
  // killer adds 0x80.
  block[block::kSpectrumFlags] =
      static_cast<uint8_t>((s.Spectrum == 0 ? 0x08 : 0x28) | (s.PulseKiller > 0 ? 0x80 : 0));
  block[block::kFixedByte27] = 0x00;
  block[block::kFixedByte30] = 0x07;
  block[block::kFixedByte31] = 0xC0;
  PutBandwidth(block, s.Bandwidth);
  // Output codes 2 and 3, the two constellation outputs, select 0x18.
  block[block::kOutputSelect] = (s.OutputStream == 2 || s.OutputStream == 3) ? 0x18 : 0x00;
  const auto tuner = TunerWord(s);
  std::copy(tuner.begin(), tuner.end(), block.begin() + block::kTunerWord);
  std::copy(tuner.begin(), tuner.end(), block.begin() + block::kTunerWordCopy);
  PutLe32(block, block::kFrequency, s.Frequency);
  PutLe32(block, block::kRasterSteps, s.RasterSteps);
  PutSettingBytes(block, s);
  // Blanks go in first so a short name is space-padded. A longer name is cut at the field size,
  // and no terminator is written.
  std::memset(&block[block::kChannelName], ' ', block::kChannelNameSize);
  const std::size_t name_length = std::min(s.ChannelName.size(), block::kChannelNameSize);
  std::memcpy(&block[block::kChannelName], s.ChannelName.data(), name_length);
  PutLeDouble(block, block::kProgrammingTime, encoded_at);
  return block;
}

ProgramData EncodeProgramData(ConfigRecords& records, const PanelFactsSet& panels,
                              double encoded_at) {
  ProgramData data{};
  // Every record's command is set before any block is encoded, and each block takes its command
  // from its record.
  for (int d = 0; d < kDemodCount; ++d) records[d].ProgramCommand = ProgramCommandFor(panels[d]);
  for (int d = 0; d < kDemodCount; ++d) {
    const int selected = panels[d].SelectedSlot;
    // An out-of-range selection encodes slot 0 but leaves the panel facts unchanged.
    const int slot = (selected >= 0 && selected < kSlotCount) ? selected : 0;
    const ProgramBlock block =
        EncodeProgramBlock(records[d].ProgramCommand, records[d].slots[slot], encoded_at);
    // Demodulator d fills bytes d * kProgramBlockSize up to the start of the next block.
    std::copy(block.begin(), block.end(), data.begin() + d * kProgramBlockSize);
  }
  return data;
}

}  // namespace quadctl
