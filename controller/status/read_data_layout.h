// Where things sit in a Read Data reply and its 1000 data bytes. The protocol reader and the
// status decoder both depend on these, so they are kept in one place.
#pragma once

#include <cstddef>

namespace quadctl {

inline constexpr std::size_t kStatusBlockSize = 250;
inline constexpr std::size_t kReadDataSize = 4 * kStatusBlockSize;
// Bytes 8 to 13 of the reply datagram tell which demodulators answered.
inline constexpr std::size_t kPresenceFieldOffset = 8;
inline constexpr std::size_t kPresenceFieldSize = 6;

}  // namespace quadctl
