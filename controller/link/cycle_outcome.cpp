// Which cycle is pending, which cycle the running handler acts for, and the one hand-over of each
// cycle's outcome. A tick left over from a superseded cycle still shows what it shows, but hands
// nothing over and adds nothing to the outcome of the cycle that took its place.
#include "link/controller.h"

namespace quadctl::link {

void Controller::BeginCycle(CycleKind cycle) {
  if (capture_.running()) {
    CancelCapture();
  } else if (pending_) {
    PendingCycle superseded = std::move(*pending_);
    pending_.reset();
    superseded.outcome.kind = OutcomeKind::Superseded;
    Finish(superseded.outcome);
  }
  pending_ = PendingCycle{};
  pending_->outcome.cycle = cycle;
  pending_->outcome.address = state_.DeviceAddress;
  pending_->id = ++lastCycleId_;
  acting_ = pending_->id;
}

Outcome* Controller::Current() {
  return (pending_ && pending_->id == acting_) ? &pending_->outcome : nullptr;
}

void Controller::End(OutcomeKind kind) {
  if (!pending_ || pending_->id != acting_) return;
  PendingCycle ended = std::move(*pending_);
  pending_.reset();
  if (ended.sendFailed && (kind == OutcomeKind::Ok || kind == OutcomeKind::NoAnswer ||
                           kind == OutcomeKind::NoSamples)) {
    kind = OutcomeKind::CommunicationError;
  }
  ended.outcome.kind = kind;
  Finish(ended.outcome);
}

void Controller::MarkSendFailed() {
  if (pending_ && pending_->id == acting_) pending_->sendFailed = true;
}

void Controller::Arm(TimerId id, int intervalMs) {
  timers_.Start(id, intervalMs);
  timerOwner_[static_cast<std::size_t>(id)] = acting_;
}

void Controller::Status(const std::string& text) {
  view_.SetStatusLine(text);
  if (Outcome* outcome = Current()) outcome->statusTexts.push_back(text);
}

void Controller::CaptureComment(const std::string& text) {
  if (feed_ != nullptr) feed_->SetMeasuringComment(text);
  if (Outcome* outcome = Current()) outcome->statusTexts.push_back(text);
}

void Controller::ShowActivity(Indicators which, Rgb colour) {
  if (which != Indicators::Measuring) view_.SetActivityIndicator(colour);
  if (which != Indicators::Main && feed_ != nullptr) feed_->SetMeasuringActivity(colour);
}

void Controller::ShowMonitoring(bool repetitionOn) {
  view_.ShowMonitoringMode(repetitionOn);
  if (feed_ != nullptr) feed_->SetMeasuringMonitoring(repetitionOn);
}

}  // namespace quadctl::link
