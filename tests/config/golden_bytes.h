// Byte-string comparison for golden tests that names the first differing byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl::testing {

// Copies each char of the text as one byte, with no terminator, so the result can be joined with
// raw byte lists in Golden.
inline std::vector<uint8_t> Ascii(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Concatenates text pieces and byte lists: Golden({Ascii("NQ-Net"), {0x11, 0x02}}).
inline std::vector<uint8_t> Golden(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Compares up to the shorter length first, so a content difference is reported before a length
// difference. For actual {1,2} and expected {1,3,4}, the message names byte 1 (got 0x02, want
// 0x03). Only for {1,2} against {1,2,4} does it report length 2, want 3, equal up to byte 2.
inline ::testing::AssertionResult SameBytes(std::span<const uint8_t> actual,
                                            std::span<const uint8_t> expected) {
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (actual[i] != expected[i]) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "first difference at byte %zu: got 0x%02X, want 0x%02X", i,
                    actual[i], expected[i]);
      return ::testing::AssertionFailure() << buf;
    }
  }
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "length " << actual.size() << ", want " << expected.size() << " (equal up to byte "
           << common << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quadctl::testing
