#include "measuring/constellation_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadctl {
namespace {

using protocol::kSamplePayloadLength;
using protocol::kSampleRecordLength;

using Bytes = std::vector<std::uint8_t>;

// Lays payload bytes into 1460-byte blocks, filling every trailer with `trailer`.
Bytes Capture(const Bytes& payload, std::size_t blocks, std::uint8_t trailer = 0x55) {
  Bytes capture(blocks * kSampleRecordLength, trailer);
  for (std::size_t i = 0; i < payload.size() && i / kSamplePayloadLength < blocks; ++i) {
    capture[(i / kSamplePayloadLength) * kSampleRecordLength + i % kSamplePayloadLength] =
        payload[i];
  }
  return capture;
}

// Filler groups, a marker, the record groups, a closing marker, then filler to `size`.
Bytes Payload(const Bytes& record, std::size_t size = kSamplePayloadLength, bool close = true) {
  Bytes p = {9, 9, 9, 9, 0, 0, 0, 0};
  p.insert(p.end(), record.begin(), record.end());
  if (close) p.insert(p.end(), {0, 0, 0, 0});
  p.resize(std::max(size, p.size()), 0x11);
  return p;
}

TEST(CaptureDecodeTest, PairsPlotAsSignedValues) {
  // Two pairs, then the group before the closing marker.
  const Bytes record = {0x01, 0x80, 0x7F, 0xFF, 7, 7, 7, 7};
  const ConstellationCapture c = DecodeConstellationCapture(Capture(Payload(record), 1));
  EXPECT_TRUE(c.start_marker_found);
  EXPECT_TRUE(c.closing_marker_found);
  EXPECT_EQ(c.record_start, 8u);
  EXPECT_EQ(c.record_length, 12u);
  // No first byte above 200, both second bytes above: A < B, so the pairs start at offset 0.
  EXPECT_EQ(c.pair_offset, 0u);
  EXPECT_EQ(c.samples, (std::vector<ConstellationSample>{{1, -128}, {127, -1}}));
}

TEST(CaptureDecodeTest, EqualCountsStartAtTheSecondByte) {
  const Bytes record = {0x10, 0x20, 0x30, 0x40, 7, 7, 7, 7};
  const ConstellationCapture c = DecodeConstellationCapture(Capture(Payload(record), 1));
  // A = B = 0.
  EXPECT_EQ(c.pair_offset, 1u);
  EXPECT_EQ(c.samples, (std::vector<ConstellationSample>{{0x20, 0x30}, {0x40, 7}}));
}

TEST(CaptureDecodeTest, ZeroBytesAfterTheMarkerAreSkippedOneByOne) {
  Bytes p = {9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0x05, 0x06, 0x07, 0x08, 1, 2, 3, 4, 5, 6, 7, 8};
  p.insert(p.end(), {0, 0, 0, 0});
  p.resize(kSamplePayloadLength, 0x11);
  const ConstellationCapture c = DecodeConstellationCapture(Capture(p, 1));
  EXPECT_EQ(c.record_start, 10u);
  EXPECT_EQ(c.record_length, 16u);
  EXPECT_EQ(c.samples.size(), 4u);
}

TEST(CaptureDecodeTest, MarkersCountOnlyOnGroupBoundaries) {
  Bytes p = {9, 0, 0, 0, 0, 9, 9, 9};  // four zero bytes across two groups
  p.resize(kSamplePayloadLength, 0x11);
  EXPECT_FALSE(DecodeConstellationCapture(Capture(p, 1)).start_marker_found);
}

TEST(CaptureDecodeTest, NothingToPlot) {
  // Shorter than one block.
  EXPECT_TRUE(DecodeConstellationCapture(Bytes(kSampleRecordLength - 1, 0)).samples.empty());
  EXPECT_EQ(DecodeConstellationCapture(Bytes{}).blocks_used, 0u);
  // No marker at all.
  const ConstellationCapture none = DecodeConstellationCapture(Bytes(kSampleRecordLength, 0x33));
  EXPECT_FALSE(none.start_marker_found);
  EXPECT_TRUE(none.samples.empty());
  // A record of 8 bytes: marker tail only.
  const ConstellationCapture tiny = DecodeConstellationCapture(Capture(Payload({7, 7, 7, 7}), 1));
  EXPECT_EQ(tiny.record_length, 8u);
  EXPECT_TRUE(tiny.samples.empty());
  // A marker followed only by zero bytes.
  EXPECT_FALSE(DecodeConstellationCapture(Bytes(kSampleRecordLength, 0)).start_marker_found);
}

TEST(CaptureDecodeTest, MarkerOnlyInTheTrailerIsNotSeen) {
  Bytes capture(2 * kSampleRecordLength, 0x22);
  for (std::size_t i = kSamplePayloadLength; i < kSampleRecordLength; ++i) capture[i] = 0;
  EXPECT_FALSE(DecodeConstellationCapture(capture).start_marker_found);
}

TEST(CaptureDecodeTest, RecordWithoutClosingMarkerRunsToTheEndOfThePayload) {
  // 1428 - 8 = 1420 record bytes from offset 8: 355 whole groups.
  Bytes p = {9, 9, 9, 9, 0, 0, 0, 0};
  p.resize(kSamplePayloadLength, 0x11);
  ConstellationCapture c = DecodeConstellationCapture(Capture(p, 1));
  EXPECT_FALSE(c.closing_marker_found);
  EXPECT_EQ(c.record_length, 1420u);
  EXPECT_EQ(c.samples.size(), (1420u - 8) / 2);
  // A last group cut short by the end of the payload is not part of the record.
  p = {9, 9, 9, 9, 0, 0, 0, 0, 0, 0};
  p.resize(kSamplePayloadLength, 0x11);
  c = DecodeConstellationCapture(Capture(p, 1));
  EXPECT_EQ(c.record_start, 10u);
  EXPECT_EQ(c.record_length, 1416u);
}

TEST(CaptureDecodeTest, RecordSpansBlocksWithoutTheirTrailers) {
  Bytes p(kSamplePayloadLength - 4, 0x11);
  p.insert(p.end(), {0, 0, 0, 0});  // marker ends the first payload
  p.insert(p.end(), {0x01, 0x02, 0x03, 0x04, 9, 9, 9, 9, 0, 0, 0, 0});
  const ConstellationCapture c = DecodeConstellationCapture(Capture(p, 2, 0xEE));
  EXPECT_EQ(c.blocks_used, 2u);
  EXPECT_EQ(c.record_length, 12u);
  EXPECT_EQ(c.samples, (std::vector<ConstellationSample>{{0x02, 0x03}, {0x04, 9}}));
}

TEST(CaptureDecodeTest, FullCaptureUsesFifteenBlocks) {
  // 23 datagrams of 1460 bytes (33 580, the first total at or above 32 768).
  Bytes capture(23 * kSampleRecordLength + 100, 0x11);
  capture[4] = capture[5] = capture[6] = capture[7] = 0;
  const ConstellationCapture c = DecodeConstellationCapture(capture);
  EXPECT_EQ(c.blocks_used, 15u);
  EXPECT_EQ(c.payload_length, 21420u);
  EXPECT_EQ(c.record_length, 21412u);
  EXPECT_EQ(c.samples.size(), (21412u - 8) / 2);
  EXPECT_EQ(ExtractCapturePayload(capture).size(), 21420u);
}

}  // namespace
}  // namespace quadctl
