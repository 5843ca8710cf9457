// The ASI output buttons Out 1..4, as indexes 0..3, and the mask that names one of them on the
// wire: bit n for index n, in Set Output and in byte 8 of a Query answer.
#pragma once

#include <cstdint>
#include <optional>

namespace quadctl::protocol {

// The index is taken modulo four, so every int names a button.
std::uint8_t OutputMaskOfButton(int index);
// The index of a mask with exactly one of its four low bits set and no other bit; nullopt for
// any other mask (none, several, or a high bit), which selects no button.
std::optional<int> OutputButtonOfMask(std::uint8_t mask);

}  // namespace quadctl::protocol
