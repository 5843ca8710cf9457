#include "config/program_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quadctl {

namespace {

uint8_t Low(int32_t v) {
  return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF);
}

void PutLe32(ProgramBlock& block, std::size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (std::size_t i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

void PutLeDouble(ProgramBlock& block, std::size_t at, double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  for (std::size_t i = 0; i < 8; ++i) block[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

uint8_t ModeByte(const ChannelSlot& s) {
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
  uint32_t b = 0x80 | ((hierarchy << 5) & 0x60) | ((guard << 2) & 0x0C) |
               (static_cast<uint32_t>(s.Constellation) & 0x03);
  if (s.FftMode > 0) b |= 0x10;
  return static_cast<uint8_t>(b);
}

uint8_t CodeRateByte(const ChannelSlot& s) {
  return static_cast<uint8_t>(0xC0 | ((static_cast<uint32_t>(s.LpCodeRate) & 7) << 3) |
                              (static_cast<uint32_t>(s.HpCodeRate) & 7));
}

void PutBandwidth(ProgramBlock& block, int32_t bandwidth) {
  static constexpr uint8_t kConstants[3][5] = {{0x5C, 0x32, 0xC2, 0x96, 0x6D},
                                               {0x6A, 0x02, 0x6A, 0x43, 0x9F},
                                               {0x7B, 0x2E, 0x11, 0xF0, 0xD2}};
  if (bandwidth < 0 || bandwidth > 2) return;
  std::memcpy(&block[49], kConstants[bandwidth], 5);
}

}  // namespace

uint8_t ProgramCommandFor(const PanelFacts& panel) {
  uint8_t command = panel.programming_mode ? 5 : 0;
  if (panel.store_settings) command += 2;
  if (panel.power_tag == 0) command += 8;
  return command;
}

ProgramBlock EncodeProgramBlock(uint8_t program_command, const ChannelSlot& s, double encoded_at) {
  ProgramBlock block{};
  block[0] = program_command;
  block[1] = ModeByte(s);
  block[2] = TpsByte(s);
  block[3] = CodeRateByte(s);
  block[22] =
      static_cast<uint8_t>((s.Spectrum == 0 ? 0x08 : 0x28) | (s.PulseKiller > 0 ? 0x80 : 0));
  block[27] = 0x00;
  block[30] = 0x07;
  block[31] = 0xC0;
  PutBandwidth(block, s.Bandwidth);
  block[58] = (s.OutputStream == 2 || s.OutputStream == 3) ? 0x18 : 0x00;
  const auto tuner = TunerWord(s);
  std::copy(tuner.begin(), tuner.end(), block.begin() + 95);
  std::copy(tuner.begin(), tuner.end(), block.begin() + 100);
  PutLe32(block, 105, s.Frequency);
  PutLe32(block, 109, s.RasterSteps);
  const int32_t fields[] = {s.RasterDivisor, s.Bandwidth,   s.FftMode,   s.GuardInterval, s.PowerOn,
                            s.Constellation, s.PulseKiller, s.Hierarchy, s.Spectrum,      s.UseTps,
                            s.OutputStream,  s.HpCodeRate,  s.LpCodeRate};
  for (std::size_t i = 0; i < std::size(fields); ++i) block[113 + i] = Low(fields[i]);
  std::memset(&block[128], ' ', 40);
  const std::size_t name_length = std::min<std::size_t>(s.ChannelName.size(), 40);
  std::memcpy(&block[128], s.ChannelName.data(), name_length);
  PutLeDouble(block, 169, encoded_at);
  return block;
}

ProgramData EncodeProgramData(ConfigRecords& records, const PanelFactsSet& panels,
                              double encoded_at) {
  ProgramData data{};
  for (int d = 0; d < kDemodCount; ++d) records[d].ProgramCommand = ProgramCommandFor(panels[d]);
  for (int d = 0; d < kDemodCount; ++d) {
    const int selected = panels[d].SelectedSlot;
    const int slot = (selected >= 0 && selected < kSlotCount) ? selected : 0;
    const ProgramBlock block =
        EncodeProgramBlock(records[d].ProgramCommand, records[d].slots[slot], encoded_at);
    std::copy(block.begin(), block.end(), data.begin() + d * kProgramBlockSize);
  }
  return data;
}

}  // namespace quadctl
