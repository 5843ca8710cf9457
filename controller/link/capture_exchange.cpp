/*
 * Tracks one capture from the start message to the stop message. Start resets the buffer and both
 * times and picks the start message by unit family. Take appends sample bytes, Over and Deadline
 * judge the end from the buffer size and the two time limits, and Stop clears the running flag so
 * that a second call returns nothing.
 */
#include "link/capture_exchange.h"

#include <algorithm>

namespace quadctl::link {

CaptureExchange::CaptureExchange() {
  // Reserves room for a default request plus one chunk, because the last datagram may overshoot
  // the wanted bytes.
  bytes_.reserve(kCaptureRequestBytes + kCaptureChunkLength);
}

Bytes CaptureExchange::Start(const CaptureTarget& target, std::size_t wanted, Time now) {
  target_ = target;
  wanted_ = std::min(wanted, kCaptureBufferCapacity);
  running_ = true;
  startedAt_ = lastSampleAt_ = now;
  bytes_.clear();
  return target.zentap ? BuildZentapStreamStart(target.demod, target.tsPort)
                       : BuildSendTs(target.tsPort, target.demod);
}

void CaptureExchange::ReceptionStarted(Time now) {
  startedAt_ = lastSampleAt_ = now;
}

void CaptureExchange::Take(std::span<const std::uint8_t> datagram, Time now) {
  if (!running_ || Full()) return;
  // Keeps the smallest of the datagram size, the chunk length and the capacity left; e.g. a
  // 3000-byte datagram keeps 2000 bytes.
  const std::size_t take =
      std::min({datagram.size(), kCaptureChunkLength, kCaptureBufferCapacity - bytes_.size()});
  bytes_.insert(bytes_.end(), datagram.begin(),
                datagram.begin() + static_cast<std::ptrdiff_t>(take));
  lastSampleAt_ = now;
}

bool CaptureExchange::Over(Time now) const {
  return Full() || now - lastSampleAt_ >= kSilence || now - startedAt_ >= kLimit;
}

CaptureExchange::Time CaptureExchange::Deadline() const {
  return std::min(lastSampleAt_ + kSilence, startedAt_ + kLimit);
}

std::optional<Bytes> CaptureExchange::Stop() {
  if (!running_) return std::nullopt;
  running_ = false;
  return target_.zentap ? BuildZentapStreamStop(target_.demod) : BuildStopTs(target_.tsPort);
}

}  // namespace quadctl::link
