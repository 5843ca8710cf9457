/*
 * Builds the three reply layouts of the simulated unit. Each builder zero-fills a vector of the
 * fixed reply length, writes a text header at its start with PutText, then fills its own byte
 * positions, which come from the quadctl constants. The NQ-Net and Read Data replies also carry
 * the identity through PutIdentity, so the vector must already be long enough for every offset
 * those helpers write.
 */
#include "replies.h"

#include <algorithm>

#include "commands.h"

namespace unitsim {
namespace {

// Overwrites the first text.size() bytes in place; std::copy never grows the vector, so the caller
// sizes it first.
void PutText(std::vector<uint8_t>& out, std::string_view text) {
  std::copy(text.begin(), text.end(), out.begin());
}

void PutIdentity(std::vector<uint8_t>& out, const Identity& identity) {
  // The device type goes most significant byte first: the default 7316 (0x1C94) gives 0x1C, then
  // 0x94.
  out[quadctl::kReplyDeviceTypeByte] = static_cast<uint8_t>(identity.device_type >> 8);
  out[quadctl::kReplyDeviceTypeByte + 1] = static_cast<uint8_t>(identity.device_type & 0xFF);
  out[quadctl::kReplyVersionMajorByte] = identity.version_major;
  out[quadctl::kReplyVersionMinorByte] = identity.version_minor;
}

}  // namespace

std::vector<uint8_t> BuildNqNetReply(const Identity& identity, std::span<const uint8_t> command,
                                     uint8_t output_mask) {
  std::vector<uint8_t> reply(quadctl::kShortReplyLength, 0);
  PutText(reply, quadctl::kNqNetHeader);
  // The command's two code bytes are echoed only when the command reaches that far; a shorter
  // command leaves bytes 6 and 7 at zero.
  if (command.size() >= 8) {
    reply[6] = command[6];
    reply[7] = command[7];
  }
  reply[quadctl::kReplyOutputMaskByte] = output_mask;
  PutIdentity(reply, identity);
  return reply;
}

std::vector<uint8_t> BuildZentapReply(std::span<const uint8_t> command) {
  std::vector<uint8_t> reply(quadctl::kShortReplyLength, 0);
  PutText(reply, quadctl::kZentapHeader);
  // When FirstZentapRecord finds no record, byte 6 stays zero like the rest.
  if (const auto record = FirstZentapRecord(command)) reply[6] = record->code;
  return reply;
}

std::vector<uint8_t> BuildReadDataReply(const Identity& identity, const Presence& presence,
                                        const std::array<StatusBlock, 4>& blocks) {
  std::vector<uint8_t> reply(quadctl::kReadDataReplyLength, 0);
  PutText(reply, quadctl::kNqNetHeader);
  reply[6] = quadctl::kReadDataCode[0];
  reply[7] = quadctl::kReadDataCode[1];
  const std::size_t field = quadctl::kPresenceFieldOffset;
  reply[field] = presence.base_module_works ? 0x45 : 0x00;
  reply[field + 1] = presence.base_module_works ? 0x31 : 0x00;
  for (std::size_t d = 0; d < 4; ++d) {
    // Each present demodulator is named by its number 1..4 in its own slot; an absent one reads 0.
    reply[field + 2 + d] = presence.present[d] ? static_cast<uint8_t>(d + 1) : 0;
  }
  PutIdentity(reply, identity);
  // Blocks lie back to back from the payload offset: with 250-byte blocks from byte 32, block 2
  // starts at 532.
  for (std::size_t d = 0; d < 4; ++d) {
    std::copy(blocks[d].begin(), blocks[d].end(),
              reply.begin() + static_cast<std::ptrdiff_t>(quadctl::kReadDataPayloadOffset +
                                                          d * blocks[d].size()));
  }
  return reply;
}

}  // namespace unitsim
