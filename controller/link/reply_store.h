// ReplyBuffer and ReplyLength: where the reply handler keeps what arrived for the open exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quadctl::link {

inline constexpr std::size_t kReplyBufferCapacity = 6400;

// An append-only byte store with a fixed capacity. Writes past the capacity are cut, never
// made; a second reply in one exchange lands after the first and is not read.
class ReplyStore {
 public:
  ReplyStore() { bytes_.reserve(kReplyBufferCapacity); }

  // "Empty ReplyBuffer" of a cycle before its send.
  void Clear() { bytes_.clear(); }
  // Appends the first `count` bytes of `datagram` (as far as the capacity allows) and records
  // the datagram's full length as ReplyLength. A datagram shorter than `count` is rejected whole:
  // nothing stored, ReplyLength unchanged. Returns whether it was stored.
  bool Store(std::span<const std::uint8_t> datagram, std::size_t count);

  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  int Length() const { return length_; }  // ReplyLength
  void SetLength(int length) { length_ = length; }

 private:
  std::vector<std::uint8_t> bytes_;
  int length_ = 0;
};

}  // namespace quadctl::link
