/*
 * Maps an output button index to its one-bit mask, and a mask back to an index by trying all four
 * indexes.
 */
#include "protocol/output_mask.h"

namespace quadctl::protocol {

namespace {
constexpr int kButtons = 4;
}  // namespace

std::uint8_t OutputMaskOfButton(int index) {
  // Index 5 gives 0x02; index -1 gives 0x08.
  return static_cast<std::uint8_t>(1u << (static_cast<unsigned>(index) & 3u));
}

std::optional<int> OutputButtonOfMask(std::uint8_t mask) {
  for (int index = 0; index < kButtons; ++index) {
    if (mask == OutputMaskOfButton(index)) return index;
  }
  return std::nullopt;
}

}  // namespace quadctl::protocol
