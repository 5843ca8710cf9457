// The constellation capture: the unit streams sample datagrams to TsPort while the receive
// library collects them; the stop message is sent whatever happened on this side. The reception
// is polled on CaptureTick without waiting, so the event loop runs between the polls. The messages,
// the bytes kept and when the capture is over are the capture exchange's, as in the exporter.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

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
  CaptureDemod(state_.measuringDemod, requestedBytes);
}

void Controller::CaptureDemod(int demod, std::size_t requestedBytes) {
  if (capture_.running()) return;
  BeginCycle(CycleKind::Capture);
  captureRun_ = CaptureRun{};
  captureRun_.cycle = acting_;
  const CaptureTarget target{
      .demod = demod, .zentap = IsZentapFamily(state_.DeviceType), .tsPort = state_.TsPort};
  if (feed_ != nullptr) feed_->CaptureStarted();

  // Sent before the reception opens, and stopped from here on whatever happens.
  if (!ActivateAndSend(capture_.Start(target, requestedBytes, CaptureNow()))) {
    CaptureComment(kCaptureCommunicationError);
    MarkSendFailed();
  }
  Deactivate();
  StartReception();
}

void Controller::StartReception() {
  if (!receiver_.Bound()) {
    captureRun_.receiverMissing = true;
    captureRun_.failed = true;
    FinishCapture(false);
    return;
  }
  if (receiver_.StartReceive(0, capture_.target().tsPort,
                             static_cast<std::int32_t>(kCaptureChunkLength), kSlotCount,
                             kCaptureLimitMs) != 0) {
    captureRun_.failed = true;
    receiver_.StopReceive();  // never leave a reception open, even one that did not start
    FinishCapture(false);
    return;
  }
  capture_.ReceptionStarted(CaptureNow());
  Arm(TimerId::CaptureTick, kCapturePollMs);
}

void Controller::CaptureTick() {
  if (!capture_.running()) {
    timers_.Stop(TimerId::CaptureTick);
    return;
  }
  if (!PollReception()) return;
  timers_.Stop(TimerId::CaptureTick);
  receiver_.StopReceive();
  FinishCapture(false);
}

bool Controller::PollReception() {
  std::array<std::uint8_t, kCaptureChunkLength> chunk{};
  for (int i = 0; i < kDatagramsPerPoll; ++i) {
    const std::int32_t n = receiver_.Receive(chunk, 0);
    if (n < 0) return true;  // the reception's time limit has passed
    const CaptureExchange::Time now = CaptureNow();
    if (n == 0) return capture_.Over(now);
    capture_.Take(std::span(chunk).first(std::min(static_cast<std::size_t>(n), chunk.size())), now);
    if (capture_.Over(now)) return true;
  }
  return false;
}

CaptureExchange::Time Controller::CaptureNow() const {
  return std::chrono::milliseconds{monotonicMs_()};
}

void Controller::CancelCapture() {
  if (!capture_.running()) return;
  timers_.Stop(TimerId::CaptureTick);
  receiver_.StopReceive();
  FinishCapture(true);
}

void Controller::FinishCapture(bool cancelled) {
  acting_ = captureRun_.cycle;
  const std::optional<Bytes> stop = capture_.Stop();
  if (captureRun_.failed) CaptureComment(kCaptureCommunicationError);

  if (stop && !ActivateAndSend(*stop)) {
    CaptureComment(kCaptureCommunicationError);
    MarkSendFailed();
  }
  Deactivate();

  const std::span<const std::uint8_t> bytes = capture_.bytes();
  const ConstellationCapture decoded = DecodeConstellationCapture(bytes);
  if (feed_ != nullptr) feed_->ShowConstellationCapture(bytes.size(), decoded);

  OutcomeKind kind = OutcomeKind::Ok;
  if (cancelled) {
    kind = OutcomeKind::Superseded;
  } else if (captureRun_.receiverMissing) {
    kind = OutcomeKind::ReceiverMissing;
  } else if (captureRun_.failed) {
    kind = OutcomeKind::CommunicationError;
  } else if (bytes.empty()) {
    kind = OutcomeKind::NoSamples;
  }
  if (Outcome* outcome = Current(); outcome != nullptr && !captureRun_.receiverMissing) {
    outcome->capture =
        CaptureResult{.demod = capture_.target().demod, .bytes = bytes.size(), .decoded = decoded};
  }
  End(kind);
}

}  // namespace quadctl::link
