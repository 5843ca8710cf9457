// Any bytes as a datagram from the unit: the header class, the 25-byte reply reading and the Read
// Data payload, each checked against the bytes it came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "protocol/messages.h"

namespace {

// Names the broken expectation before stopping, so a finding says what it broke.
#define REQUIRE(condition) ((condition) ? void() : Fail(#condition, __LINE__))

[[noreturn]] void Fail(const char* what, int line) {
  std::fprintf(stderr, "expectation broken at line %d: %s\n", line, what);
  std::abort();
}

// Each header character is compared as an unsigned byte, so characters above 0x7F match their byte
// values. The result is false whenever the datagram is shorter than the header.
bool Begins(std::span<const std::uint8_t> bytes, std::string_view head) {
  return bytes.size() >= head.size() &&
         std::equal(head.begin(), head.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quadctl;
  const std::span<const std::uint8_t> reply(data, size);

  const ReplyHeader header = ClassifyReply(reply);
  // Each class must be reported exactly when its header text is at the front, so a datagram with
  // neither header is classed as neither.
  REQUIRE((header == ReplyHeader::kNqNet) == Begins(reply, kNqNetHeader));
  REQUIRE((header == ReplyHeader::kZentap) == Begins(reply, kZentapHeader));

  const auto short_reply = ReadShortReply(reply);
  // The short reply must be read exactly when the datagram has the full short length, whatever its
  // header.
  REQUIRE(short_reply.has_value() == (size >= kShortReplyLength));
  if (short_reply) {
    REQUIRE(short_reply->header == header);
    REQUIRE(short_reply->output_mask == (data[kReplyOutputMaskByte] & 0x0F));
    REQUIRE(short_reply->DeviceType.has_value() == (header == ReplyHeader::kNqNet));
    if (short_reply->DeviceType) {
      // The device type is big-endian from bytes 16 and 17, for example 0x01, 0x2C gives 300.
      REQUIRE(*short_reply->DeviceType == data[16] * 256 + data[17]);
      const std::string& v = short_reply->version_text;
      const auto dot = v.find('.');
      // The version text needs a dot followed by at least two characters, and at most seven
      // characters in all.
      REQUIRE(dot != std::string::npos && v.size() - dot - 1 >= 2 && v.size() <= 7);
    } else {
      REQUIRE(short_reply->version_text.empty());
    }
  }

  const bool tagged = HasReadDataTag(reply);
  // The size check comes after Begins, so data[6] and data[7] are read only when at least eight
  // bytes exist.
  REQUIRE(tagged ==
          (Begins(reply, kNqNetHeader) && size >= 8 && data[6] == 0x09 && data[7] == 0x07));
  const auto payload = ReadDataPayload(reply);
  REQUIRE(payload.has_value() == (tagged && size >= kReadDataReplyLength));
  if (payload) {
    // The payload must equal, byte for byte, the datagram bytes that start at
    // kReadDataPayloadOffset.
    REQUIRE(std::equal(payload->begin(), payload->end(), data + kReadDataPayloadOffset));
  }
  return 0;
}
