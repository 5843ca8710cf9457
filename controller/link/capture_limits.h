// How much a constellation capture gathers and how long it may take. The controller's capture
// (window and command line) and the exporter's captures stop on the same limits, so a capture
// measures the same in both.
#pragma once

#include <cstddef>

namespace quadctl::link {

// A capture asks for this many bytes and ends once it holds them; the last datagram may take it a
// little past.
inline constexpr std::size_t kCaptureRequestBytes = 32768;
// Kept of each sample datagram.
inline constexpr std::size_t kCaptureChunkLength = 2000;
// A capture with no new datagram for this long is over, and none runs longer than the limit.
inline constexpr int kCaptureSilenceMs = 1000;
inline constexpr int kCaptureLimitMs = 2000;
// The most the controller's capture buffer holds, whatever its caller asks for.
inline constexpr std::size_t kCaptureBufferCapacity = 2000000;

}  // namespace quadctl::link
