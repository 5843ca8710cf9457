// The constellation sample datagrams a unit streams during a capture: each carries one record,
// its samples first and a trailer after them. The controller's decoder, the Zentap stream start
// (which announces the payload length) and unitsim all lay records out by these two lengths.
#pragma once

#include <cstddef>

namespace quadctl::protocol {

inline constexpr std::size_t kSampleRecordLength = 1460;
inline constexpr std::size_t kSamplePayloadLength = 1428;

}  // namespace quadctl::protocol
