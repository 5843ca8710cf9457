// The constellation capture: the unit streams sample datagrams to TsPort while the receive
// library collects them; the stop message is sent whatever happened on this side.
#include <algorithm>
#include <array>

#include "link/controller.h"
#include "link/protocol.h"
#include "measuring/constellation_capture.h"

namespace quadctl::link {

namespace {
constexpr std::int32_t kSlotCount = 1000;
constexpr std::int32_t kReceptionLimitMs = 2000;
constexpr std::uint32_t kDatagramWaitMs = 1000;
}  // namespace

void Controller::CaptureConstellation(std::size_t requestedBytes) {
  const int demod = DemodByte(state_.measuringDemod);
  const bool zentap = IsZentapFamily(state_.DeviceType);
  const Bytes start =
      zentap ? BuildZentapStreamStart(demod, state_.TsPort) : BuildSendTs(state_.TsPort, demod);
  if (!ActivateAndSend(start)) view_.setMeasuringComment(kCaptureCommunicationError);
  Deactivate();

  const std::size_t wanted = std::min(requestedBytes, kCaptureBufferCapacity);
  capture_.clear();
  bool failed = !receiver_.bound();
  if (!failed) {
    failed =
        receiver_.startReceive(0, state_.TsPort, static_cast<std::int32_t>(kCaptureChunkLength),
                               kSlotCount, kReceptionLimitMs) != 0;
    if (!failed) {
      std::array<std::uint8_t, kCaptureChunkLength> chunk{};
      std::int32_t n = 0;
      do {
        n = receiver_.receive(chunk, kDatagramWaitMs);
        if (n > 0) {
          const std::size_t take = std::min({static_cast<std::size_t>(n), chunk.size(),
                                             kCaptureBufferCapacity - capture_.size()});
          capture_.insert(capture_.end(), chunk.begin(),
                          chunk.begin() + static_cast<std::ptrdiff_t>(take));
        }
      } while (capture_.size() < wanted && n > 0);
    }
    // Never leave a reception open, even one that did not start as asked.
    receiver_.stopReceive();
  }
  if (failed) view_.setMeasuringComment(kCaptureCommunicationError);

  const Bytes stop = zentap ? BuildZentapStreamStop(demod) : BuildStopTs(state_.TsPort);
  if (!ActivateAndSend(stop)) view_.setMeasuringComment(kCaptureCommunicationError);
  Deactivate();

  view_.showConstellationCapture(capture_.size(), DecodeConstellationCapture(capture_));
}

}  // namespace quadctl::link
