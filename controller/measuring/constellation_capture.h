#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/sample_record.h"

namespace quadctl {

// A capture is read as blocks of one sample record each (protocol/sample_record.h), the payload
// of each taken and its trailer set aside; only the first kCaptureMaxBlocks blocks count.
inline constexpr std::size_t kCaptureMaxBlocks = 15;
// The record's closing marker and the group before it carry no samples.
inline constexpr std::size_t kRecordTailSize = 8;

// One received symbol, both coordinates signed 8-bit (-128 ... 127).
struct ConstellationSample {
  int x = 0;
  int y = 0;
  friend bool operator==(const ConstellationSample&, const ConstellationSample&) = default;
};

// What Decode_Constellation_Capture found; samples are in plotting order.
struct ConstellationCapture {
  std::size_t blocks_used = 0;
  std::size_t payload_length = 0;
  bool start_marker_found = false;
  std::size_t record_start = 0;   // offset in the payload, valid with a start marker
  std::size_t record_length = 0;  // whole 4-byte groups, closing marker included
  bool closing_marker_found = false;
  std::size_t pair_offset = 0;  // 0 or 1: where the sample pairs start in the record
  std::vector<ConstellationSample> samples;
};

// The payload bytes of the first whole blocks (at most kCaptureMaxBlocks); a part block is
// ignored.
std::vector<std::uint8_t> ExtractCapturePayload(std::span<const std::uint8_t> capture);

// Decode_Constellation_Capture over a capture buffer of any length; never reads outside it.
ConstellationCapture DecodeConstellationCapture(std::span<const std::uint8_t> capture);

}  // namespace quadctl
