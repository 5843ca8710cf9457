// Encoding of the four selected channel slots into the Load Data payload.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/channel_model.h"
#include "protocol/block_layout.h"

namespace quadctl {

using ProgramBlock = std::array<uint8_t, kProgramBlockSize>;

// What the encoder needs to know about one demodulator panel.
struct PanelFacts {
  bool programming_mode = false;  // "Programming Mode" button down
  bool store_settings = false;    // "Store Settings" box ticked
  int32_t power_tag = 1;          // power indicator tag: 0 = standby
  int SelectedSlot = 0;           // 0..9; anything else encodes slot 0
};

using PanelFactsSet = std::array<PanelFacts, kDemodCount>;

// 0, then 5 in programming mode, +2 for Store Settings, +8 for standby.
uint8_t ProgramCommandFor(const PanelFacts& panel);

// One 250-byte block; encoded_at is the time of encoding as a day count.
ProgramBlock EncodeProgramBlock(uint8_t program_command, const ChannelSlot& slot,
                                double encoded_at);

// Fills ProgramCommand of every record and returns the 1000 bytes. The shell shows "PGM" in the
// lock indicator of panels in programming mode and clears their report memos itself.
ProgramData EncodeProgramData(ConfigRecords& records, const PanelFactsSet& panels,
                              double encoded_at);

}  // namespace quadctl
