// One constellation capture's exchange with the unit, whoever drives it: the stream start for the
// unit's family, the part of each sample datagram that is kept, when the capture is over, and the
// stream stop. A unit left streaming keeps its output moved, so the stop is handed out exactly once
// however the capture ends (over, cancelled, abandoned, or a reception that would not open).
// No socket and no clock: the caller sends the messages and hands in what arrives with the time it
// reads from a monotonic clock. The controller feeds it from the receive library's polled
// reception, the exporter from its sample socket as datagrams arrive.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "link/capture_limits.h"
#include "protocol/messages.h"

namespace quadctl::link {

// Whom a capture asks for samples, and where they are to go.
struct CaptureTarget {
  int demod = 0;        // 1..4
  bool zentap = false;  // a unit of the stream-start family
  std::uint16_t tsPort = 0;
};

class CaptureExchange {
 public:
  // A moment on the caller's monotonic clock, from any fixed origin.
  using Time = std::chrono::microseconds;

  static constexpr Time kSilence = std::chrono::milliseconds{kCaptureSilenceMs};
  static constexpr Time kLimit = std::chrono::milliseconds{kCaptureLimitMs};

  CaptureExchange();

  // Starts a capture of `wanted` bytes (at most kCaptureBufferCapacity) and returns the stream
  // start to send; the last capture's bytes go. Only while none runs: its stop would be lost.
  Bytes Start(const CaptureTarget& target, std::size_t wanted, Time now);
  // For a caller whose reception opens after the start message went out: silence and the time
  // limit count from here.
  void ReceptionStarted(Time now);

  bool running() const { return running_; }
  const CaptureTarget& target() const { return target_; }

  // A sample datagram: its first kCaptureChunkLength bytes are kept, nothing once the wanted bytes
  // are in or the capture has ended. The last datagram may take the capture past the wanted bytes.
  void Take(std::span<const std::uint8_t> datagram, Time now);
  bool Full() const { return bytes_.size() >= wanted_; }
  // Over at `now`: the wanted bytes are in, no datagram for kSilence, or kLimit since the start.
  bool Over(Time now) const;
  // When the capture is over unless the wanted bytes come first.
  Time Deadline() const;

  // Ends the capture: the stop message of the stream it started, the first time only; nothing
  // afterwards or when no capture was started.
  std::optional<Bytes> Stop();

  // What the last capture kept, until the next one starts.
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  CaptureTarget target_;
  std::size_t wanted_ = 0;
  bool running_ = false;
  Time startedAt_{};
  Time lastSampleAt_{};
  Bytes bytes_;
};

}  // namespace quadctl::link
