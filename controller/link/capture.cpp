// The constellation capture: the unit streams sample datagrams to TsPort while the receive
// library collects them; the stop message is sent whatever happened on this side. The reception
// is polled on CaptureTick without waiting, so the event loop runs between the polls.
#include <algorithm>
#include <array>

#include "link/controller.h"
#include "measuring/constellation_capture.h"
#include "protocol/messages.h"

namespace quadctl::link {

namespace {
constexpr std::int32_t kSlotCount = 1000;
// Datagrams taken in one poll at most, so that one tick stays short.
constexpr int kDatagramsPerPoll = 64;
}  // namespace

void Controller::CaptureConstellation(std::size_t requestedBytes) {
  if (captureRun_.running) return;
  BeginCycle(CycleKind::Capture);
  captureRun_ = CaptureRun{};
  captureRun_.cycle = acting_;
  captureRun_.demod = DemodByte(state_.measuringDemod);
  captureRun_.zentap = IsZentapFamily(state_.DeviceType);
  captureRun_.wanted = std::min(requestedBytes, kCaptureBufferCapacity);
  if (feed_ != nullptr) feed_->captureStarted();

  const Bytes start = captureRun_.zentap ? BuildZentapStreamStart(captureRun_.demod, state_.TsPort)
                                         : BuildSendTs(state_.TsPort, captureRun_.demod);
  if (!ActivateAndSend(start)) {
    CaptureComment(kCaptureCommunicationError);
    MarkSendFailed();
  }
  Deactivate();
  capture_.clear();
  StartReception();
}

void Controller::StartReception() {
  if (!receiver_.bound()) {
    captureRun_.receiverMissing = true;
    captureRun_.failed = true;
    FinishCapture(false);
    return;
  }
  if (receiver_.startReceive(0, state_.TsPort, static_cast<std::int32_t>(kCaptureChunkLength),
                             kSlotCount, kCaptureLimitMs) != 0) {
    captureRun_.failed = true;
    receiver_.stopReceive();  // never leave a reception open, even one that did not start
    FinishCapture(false);
    return;
  }
  captureRun_.running = true;
  captureRun_.lastDatagramMs = monotonicMs_();
  Arm(TimerId::CaptureTick, kCapturePollMs);
}

void Controller::CaptureTick() {
  if (!captureRun_.running) {
    timers_.stop(TimerId::CaptureTick);
    return;
  }
  if (!PollReception()) return;
  timers_.stop(TimerId::CaptureTick);
  receiver_.stopReceive();
  FinishCapture(false);
}

bool Controller::PollReception() {
  std::array<std::uint8_t, kCaptureChunkLength> chunk{};
  for (int i = 0; i < kDatagramsPerPoll; ++i) {
    const std::int32_t n = receiver_.receive(chunk, 0);
    if (n < 0) return true;  // the reception's time limit has passed
    if (n == 0) return monotonicMs_() - captureRun_.lastDatagramMs >= kCaptureSilenceMs;
    captureRun_.lastDatagramMs = monotonicMs_();
    const std::size_t take = std::min(
        {static_cast<std::size_t>(n), chunk.size(), kCaptureBufferCapacity - capture_.size()});
    capture_.insert(capture_.end(), chunk.begin(),
                    chunk.begin() + static_cast<std::ptrdiff_t>(take));
    if (capture_.size() >= captureRun_.wanted) return true;
  }
  return false;
}

void Controller::CancelCapture() {
  if (!captureRun_.running) return;
  timers_.stop(TimerId::CaptureTick);
  receiver_.stopReceive();
  FinishCapture(true);
}

void Controller::FinishCapture(bool cancelled) {
  acting_ = captureRun_.cycle;
  captureRun_.running = false;
  if (captureRun_.failed) CaptureComment(kCaptureCommunicationError);

  const Bytes stop =
      captureRun_.zentap ? BuildZentapStreamStop(captureRun_.demod) : BuildStopTs(state_.TsPort);
  if (!ActivateAndSend(stop)) {
    CaptureComment(kCaptureCommunicationError);
    MarkSendFailed();
  }
  Deactivate();

  const ConstellationCapture decoded = DecodeConstellationCapture(capture_);
  if (feed_ != nullptr) feed_->showConstellationCapture(capture_.size(), decoded);

  OutcomeKind kind = OutcomeKind::Ok;
  if (cancelled) {
    kind = OutcomeKind::Superseded;
  } else if (captureRun_.receiverMissing) {
    kind = OutcomeKind::ReceiverMissing;
  } else if (captureRun_.failed) {
    kind = OutcomeKind::CommunicationError;
  } else if (capture_.empty()) {
    kind = OutcomeKind::NoSamples;
  }
  if (Outcome* outcome = Current(); outcome != nullptr && !captureRun_.receiverMissing) {
    outcome->capture =
        CaptureResult{.demod = state_.measuringDemod, .bytes = capture_.size(), .decoded = decoded};
  }
  End(kind);
}

}  // namespace quadctl::link
