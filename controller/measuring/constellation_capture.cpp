#include "measuring/constellation_capture.h"

#include <algorithm>

namespace quadctl {
namespace {

using protocol::kSamplePayloadLength;
using protocol::kSampleRecordLength;

constexpr std::size_t kGroupSize = 4;
// A byte above this, read unsigned, is a large negative sample value: the alignment rule counts
// which half of the pairs carries more of them.
constexpr std::uint8_t kAlignmentThreshold = 200;

using Bytes = std::span<const std::uint8_t>;

bool IsMarker(Bytes group) {
  return group.size() == kGroupSize &&
         std::all_of(group.begin(), group.end(), [](std::uint8_t b) { return b == 0; });
}

// Position of the first non-zero byte after the first marker group, if any.
bool FindRecordStart(Bytes payload, std::size_t& start) {
  std::size_t pos = 0;
  while (pos + kGroupSize <= payload.size()) {
    const bool marker = IsMarker(payload.subspan(pos, kGroupSize));
    pos += kGroupSize;
    if (!marker) continue;
    while (pos < payload.size() && payload[pos] == 0) ++pos;
    if (pos == payload.size()) return false;
    start = pos;
    return true;
  }
  return false;
}

// Whole 4-byte groups from the start, up to and including the next marker group. A last group
// cut short by the end of the payload does not belong to the record.
std::size_t RecordLength(Bytes from_start, bool& closed) {
  std::size_t length = 0;
  closed = false;
  while (length + kGroupSize <= from_start.size()) {
    const bool marker = IsMarker(from_start.subspan(length, kGroupSize));
    length += kGroupSize;
    if (marker) {
      closed = true;
      break;
    }
  }
  return length;
}

std::size_t PairOffset(Bytes record, std::size_t pairs) {
  std::size_t first_large = 0;
  std::size_t second_large = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (record[2 * i] > kAlignmentThreshold) ++first_large;
    if (record[2 * i + 1] > kAlignmentThreshold) ++second_large;
  }
  return first_large >= second_large ? 1 : 0;
}

int Signed(std::uint8_t byte) {
  return static_cast<int>(static_cast<std::int8_t>(byte));
}

}  // namespace

std::vector<std::uint8_t> ExtractCapturePayload(Bytes capture) {
  const std::size_t blocks = std::min(capture.size() / kSampleRecordLength, kCaptureMaxBlocks);
  std::vector<std::uint8_t> payload;
  payload.reserve(blocks * kSamplePayloadLength);
  for (std::size_t b = 0; b < blocks; ++b) {
    const auto block = capture.subspan(b * kSampleRecordLength, kSamplePayloadLength);
    payload.insert(payload.end(), block.begin(), block.end());
  }
  return payload;
}

ConstellationCapture DecodeConstellationCapture(Bytes capture) {
  ConstellationCapture result;
  const std::vector<std::uint8_t> payload = ExtractCapturePayload(capture);
  result.blocks_used = payload.size() / kSamplePayloadLength;
  result.payload_length = payload.size();

  std::size_t start = 0;
  result.start_marker_found = FindRecordStart(payload, start);
  if (!result.start_marker_found) return result;
  result.record_start = start;
  const Bytes record = Bytes(payload).subspan(start);
  result.record_length = RecordLength(record, result.closing_marker_found);
  if (result.record_length <= kRecordTailSize) return result;

  const std::size_t pairs = (result.record_length - kRecordTailSize) / 2;
  result.pair_offset = PairOffset(record, pairs);
  result.samples.reserve(pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::size_t at = result.pair_offset + 2 * i;
    result.samples.push_back({Signed(record[at]), Signed(record[at + 1])});
  }
  return result;
}

}  // namespace quadctl
