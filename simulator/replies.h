// The replies of the simulated unit, before any injected fault spoils them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "status_block.h"

namespace unitsim {

struct Identity {
  uint16_t device_type = 7316;
  uint8_t version_major = 2;
  uint8_t version_minor = 5;
};

// 25 bytes: "NQ-Net", the command's code bytes, the output mask, type and version.
std::vector<uint8_t> BuildNqNetReply(const Identity& identity, std::span<const uint8_t> command,
                                     uint8_t output_mask);

// 25 bytes: "Zentap", the message's first record code, zeros.
std::vector<uint8_t> BuildZentapReply(std::span<const uint8_t> command);

struct Presence {
  bool base_module_works = true;
  std::array<bool, 4> present{true, true, true, true};
};

// 1032 bytes: tag, presence field, identity, the four status blocks from byte 32.
std::vector<uint8_t> BuildReadDataReply(const Identity& identity, const Presence& presence,
                                        const std::array<StatusBlock, 4>& blocks);

}  // namespace unitsim
