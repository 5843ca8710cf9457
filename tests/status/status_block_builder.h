// Builds Read Data buffers for the decoder tests, byte by byte at the unit's offsets.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "status/demod_status.h"

namespace quadctl::test {

// Starts from an all-zero Read Data buffer of kReadDataSize bytes. Demodulators are numbered from
// 1, and each has a block of kStatusBlockSize bytes at (demod - 1) * kStatusBlockSize. Every
// setter returns *this, so calls can be chained.
class ReadDataBuilder {
 public:
  ReadDataBuilder() : bytes_(kReadDataSize, 0) {}

  ReadDataBuilder& Set(int demod, std::size_t offset, std::uint8_t value) {
    bytes_[Base(demod) + offset] = value;
    return *this;
  }
  // Little-endian: -3 is written as FD FF FF FF.
  ReadDataBuilder& SetLe32(int demod, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
      Set(demod, offset + i, static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  // Copies the IEEE bits of the double and writes them low byte first.
  ReadDataBuilder& SetDouble(int demod, std::size_t offset, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < 8; ++i)
      Set(demod, offset + i, static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  ReadDataBuilder& SetName(int demod, std::string_view name) {
    // The name goes from offset 128 and is cut at kChannelNameSize. No terminator is written; the
    // zero-filled buffer ends the name.
    for (std::size_t i = 0; i < name.size() && i < kChannelNameSize; ++i) {
      Set(demod, 128 + i, static_cast<std::uint8_t>(name[i]));
    }
    return *this;
  }
  // A powered demodulator programmed for 474 MHz at raster 60, 64QAM, guard 1/4.
  ReadDataBuilder& Powered(int demod) {
    // These offsets match the write-back fields checked in the decoder tests: 105 Frequency, 109
    // RasterSteps, 113 RasterDivisor, 116 GuardInterval, 117 power flag and 118 Constellation.
    Set(demod, 117, 1);
    SetLe32(demod, 105, 47);
    SetLe32(demod, 109, 24);
    Set(demod, 113, 60);
    Set(demod, 116, 3);
    Set(demod, 118, 2);
    return *this;
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  static std::size_t Base(int demod) {
    return static_cast<std::size_t>(demod - 1) * kStatusBlockSize;
  }
  std::vector<std::uint8_t> bytes_;
};

}  // namespace quadctl::test
