// Which demodulators answered a Read Data reply, from the presence field of its head.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "protocol/block_layout.h"

namespace quadctl {

struct PresenceResult {
  // PresenceMask: bit (i - 1) set when demodulator i answered.
  std::uint8_t mask = 0;
  // Failure report due per demodulator 1..4 (index 0 is the base-module report, in memo 1).
  std::array<bool, 4> reportDue{};

  bool IsPresent(int demod) const {
    return demod >= 1 && demod <= 4 && (mask & (1u << (demod - 1))) != 0;
  }
};

// DecodePresence over the reply datagram. Bytes missing from a short datagram read as 0.
PresenceResult DecodePresence(std::span<const std::uint8_t> reply);

}  // namespace quadctl
