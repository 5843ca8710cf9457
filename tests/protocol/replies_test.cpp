/*
 * Checks the reply readers. ClassifyReply sorts a reply by its leading header text. ReadShortReply
 * decodes the device type, version text and output mask from a short reply. HasReadDataTag and
 * ReadDataPayload check and cut a read-data reply. The helpers below put each field at a fixed
 * offset, so these tests pin those offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "protocol/messages.h"

namespace quadctl {
namespace {

// Fills with 0xEE, copies the header to the front and places each field, then cuts to length. The
// max keeps bytes 16 to 24 writable before a short length drops them.
Bytes ShortReplyBytes(std::string_view header, uint8_t type_hi, uint8_t type_lo, uint8_t major,
                      uint8_t minor, std::size_t length = kShortReplyLength) {
  Bytes reply(std::max(length, kShortReplyLength), 0xEE);
  std::copy(header.begin(), header.end(), reply.begin());
  reply[8] = 0xF4;  // high bits are not part of the output mask
  reply[16] = type_hi;
  reply[17] = type_lo;
  reply[23] = major;
  reply[24] = minor;
  reply.resize(length);
  return reply;
}

TEST(ShortReplyTest, TypeVersionAndOutputMask) {
  const auto reply = ReadShortReply(ShortReplyBytes("NQ-Net", 0x1C, 0x94, 2, 5));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->header, ReplyHeader::kNqNet);
  // Bytes 16 and 17 are read big-endian: 0x1C * 256 + 0x94 = 7168 + 148 = 7316.
  EXPECT_EQ(reply->DeviceType, 7316);
  EXPECT_EQ(reply->version_text, "2.05");
  // Byte 8 is 0xF4, and only its low four bits survive: 0xF4 & 0x0F = 0x04.
  EXPECT_EQ(reply->output_mask, 0x04);
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("NQ-Net", 0, 0, 2, 12))->version_text, "2.12");
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("NQ-Net", 0, 0, 2, 15))->version_text, "2.15");
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("NQ-Net", 0, 0, 3, 7))->version_text, "3.07");
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("NQ-Net", 0xFF, 0xFF, 0, 0))->DeviceType, 65535);
  EXPECT_EQ(ControllerVersionText(255, 255), "255.255");
}

TEST(ShortReplyTest, MinorVersionIsPaddedToTwoDigitsOnlyBelowTen) {
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("NQ-Net", 0, 0, 4, 9))->version_text, "4.09");
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("NQ-Net", 0, 0, 4, 10))->version_text, "4.10");
  // Padding applies only below ten, so a minor of 100 prints in full.
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("NQ-Net", 0, 0, 1, 100))->version_text, "1.100");
}

TEST(ShortReplyTest, LengthRules) {
  // At 24 bytes the reply is below the storable length, so nothing is decoded; a longer reply
  // still decodes from the same offsets.
  EXPECT_FALSE(ReadShortReply(ShortReplyBytes("NQ-Net", 0x1C, 0x94, 2, 5, 24)).has_value());
  EXPECT_FALSE(IsStorableReply(24, kShortReplyLength));
  const Bytes long_reply = ShortReplyBytes("NQ-Net", 0x1C, 0x94, 2, 5, 40);
  EXPECT_TRUE(IsStorableReply(long_reply.size(), kShortReplyLength));
  EXPECT_EQ(ReadShortReply(long_reply)->DeviceType, 7316);
}

TEST(ShortReplyTest, OtherHeadersGiveNoIdentity) {
  const auto zentap = ReadShortReply(ShortReplyBytes("Zentap", 0x1C, 0x94, 2, 5));
  ASSERT_TRUE(zentap.has_value());
  EXPECT_EQ(zentap->header, ReplyHeader::kZentap);
  EXPECT_FALSE(zentap->DeviceType.has_value());
  EXPECT_EQ(zentap->version_text, "");
  EXPECT_EQ(zentap->output_mask, 0x04);  // still read in answer to Query
  // Header matching is case-sensitive.
  EXPECT_EQ(ReadShortReply(ShortReplyBytes("nq-net", 1, 2, 3, 4))->header,
            ReplyHeader::kUnrecognised);
  // Five bytes cannot hold a full header, and an empty reply is handled the same way.
  EXPECT_EQ(ClassifyReply(Bytes{'N', 'Q', '-', 'N', 'e'}), ReplyHeader::kUnrecognised);
  EXPECT_EQ(ClassifyReply({}), ReplyHeader::kUnrecognised);
}

// Builds the header, then the tag 0x09 0x07 at bytes 6 and 7, and sets every later byte i to i
// modulo 256 so a payload byte shows its own offset.
Bytes ReadDataReply(std::size_t length = kReadDataReplyLength) {
  Bytes reply = {'N', 'Q', '-', 'N', 'e', 't', 0x09, 0x07};
  reply.resize(length);
  for (std::size_t i = 8; i < length; ++i) reply[i] = static_cast<uint8_t>(i);
  return reply;
}

TEST(ReadDataReplyTest, TagAndPayload) {
  const auto payload = ReadDataPayload(ReadDataReply());
  ASSERT_TRUE(payload.has_value());
  // Payload byte 0 is reply byte 32 and byte 999 is reply byte 1031, which wraps to 7. A 1031-byte
  // reply therefore lacks the last payload byte and yields nothing.
  EXPECT_EQ((*payload)[0], static_cast<uint8_t>(32));
  EXPECT_EQ((*payload)[999], static_cast<uint8_t>(1031));
  EXPECT_TRUE(ReadDataPayload(ReadDataReply(1500)).has_value());
  EXPECT_FALSE(ReadDataPayload(ReadDataReply(1031)).has_value());
  Bytes wrong_code = ReadDataReply();
  wrong_code[7] = 0x08;
  EXPECT_FALSE(HasReadDataTag(wrong_code));
  EXPECT_FALSE(ReadDataPayload(wrong_code).has_value());
  // The tag check needs only the first eight bytes.
  EXPECT_TRUE(HasReadDataTag(ReadDataReply(8)));
  EXPECT_FALSE(HasReadDataTag(ReadDataReply(7)));
}

TEST(ReplyReadingTest, AnyBytesAreSafe) {
  // A fixed seed makes the 2000 random replies, from 0 to 1099 bytes long, the same on every run.
  std::mt19937 rng(1032);
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes(rng() % 1100);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    // One round in three gets a real header, alternating between NQ-Net and Zentap, so the readers
    // go past classification. copy_n stops at the buffer's end for replies shorter than the
    // header.
    if (!bytes.empty() && round % 3 == 0) {
      const std::string_view head = round % 2 ? "NQ-Net" : "Zentap";
      std::copy_n(head.begin(), std::min(head.size(), bytes.size()), bytes.begin());
    }
    (void)ClassifyReply(bytes);
    (void)ReadShortReply(bytes);
    (void)HasReadDataTag(bytes);
    (void)ReadDataPayload(bytes);
  }
}

}  // namespace
}  // namespace quadctl
