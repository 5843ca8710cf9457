#include "status/presence.h"

namespace quadctl {
namespace {

constexpr std::uint8_t kBaseMarkerE = 0x45;
constexpr std::uint8_t kBaseMarkerOne = 0x31;

std::uint8_t ByteAt(std::span<const std::uint8_t> reply, std::size_t offset) {
  return offset < reply.size() ? reply[offset] : 0;
}

}  // namespace

PresenceResult DecodePresence(std::span<const std::uint8_t> reply) {
  PresenceResult result;
  const std::size_t base = kPresenceFieldOffset;
  // One matching marker is enough for the base module to count as working.
  result.reportDue[0] =
      ByteAt(reply, base) != kBaseMarkerE && ByteAt(reply, base + 1) != kBaseMarkerOne;
  // Demodulator 1 sets its bit only; its failure shows through the base-module markers.
  if (ByteAt(reply, base + 2) == 1) result.mask |= 0x01;
  for (int demod = 2; demod <= 4; ++demod) {
    const bool answered = ByteAt(reply, base + 1 + static_cast<std::size_t>(demod)) == demod;
    if (answered) {
      result.mask |= static_cast<std::uint8_t>(1u << (demod - 1));
    } else {
      result.reportDue[static_cast<std::size_t>(demod - 1)] = true;
    }
  }
  return result;
}

}  // namespace quadctl
