// The read command, its step tick and the programming handshake on Timer2.
#include <algorithm>

#include "config/program_encoder.h"
#include "link/controller.h"
#include "link/protocol.h"

namespace quadctl::link {

void Controller::Read_Programming_Gomb() {
  StartActivityIndicator(Indicators::Main);
  if (!state_.AnyProgrammingMode()) {
    ReadCommand();
    return;
  }
  state_.ProgramData = EncodeProgramData(records_, state_.panels, ToDayCount(clock_()));
  for (int d = 1; d <= kDemodCount; ++d) {
    PanelReport report;
    if (panel(d).programming_mode) report.lockIndicator.caption = "PGM";
    report.memoLines = std::vector<std::string>{};
    view_.showPanelReport(d, report);
  }
  StartProgramming();
}

void Controller::ReadCommand() {
  reply_.Clear();
  view_.setStatusLine("Read Settings Command to " + state_.DeviceAddress);
  reply_.SetLength(0);
  if (!ActivateAndSend(BuildReadData())) {
    view_.setStatusLine(kCommunicationError);
    Deactivate();
    StopRepetitionAfterFailure();
    return;
  }
  state_.StepCode = kStepNoAnswer;
  state_.ExchangeState = kExchangeReadData;
  timers_.start(TimerId::Timer2, kReadTickMs);
}

void Controller::StartProgramming() {
  reply_.Clear();
  view_.setStatusLine("");
  reply_.SetLength(0);
  if (!ActivateAndSend(BuildEnableOn())) {
    view_.setStatusLine(kCommunicationError);
    Deactivate();
    StopRepetitionAfterFailure();
    return;
  }
  state_.StepCode = kStepNoAnswer;
  state_.ExchangeState = kExchangeEnableOn;
  timers_.start(TimerId::Timer2, kProgrammingStepMs);
}

void Controller::Write_T2_Csenget() {
  switch (state_.StepCode) {
    case kStepNoAnswer:
      view_.setStatusLine(kDeviceNotFoud);
      timers_.stop(TimerId::Timer2);
      Deactivate();
      StopRepetitionAfterFailure();
      break;
    case kStepReadDataArrived:
      timers_.stop(TimerId::Timer2);
      Deactivate();
      EvaluateReadData();
      break;
    case kStepEnableOnAcked:
    case kStepLoadDataSent:
    case kStepLoadDataAcked:
    case kStepEnableOffSent:
    case kStepEnableOffAcked:
      ProgrammingStep(state_.StepCode);
      break;
    default:
      // No cycle owns this code: a tick that nobody evaluates must not repeat forever.
      timers_.stop(TimerId::Timer2);
      break;
  }
}

void Controller::EvaluateReadData() {
  if (!HasReadDataTag(reply_.Bytes())) {
    view_.setStatusLine(kUnknownMessage);
    return;
  }
  const std::optional<std::array<std::uint8_t, kReadDataSize>> payload =
      ReadDataPayload(reply_.Bytes());
  if (!payload) {
    view_.setStatusLine(kUnknownMessage);
    return;
  }
  std::copy(payload->begin(), payload->end(), state_.ReadData.begin());
  HandOverToDecoding();
}

void Controller::ProgrammingStep(int stepCode) {
  switch (stepCode) {
    case kStepEnableOnAcked:
      if (!ActivateAndSend(BuildLoadData(state_.ProgramData))) {
        EndProgrammingWithSendFailure();
        return;
      }
      state_.ExchangeState = kExchangeLoadData;
      state_.StepCode = kStepLoadDataSent;
      timers_.start(TimerId::Timer2, kLoadDataWaitMs);
      break;
    case kStepLoadDataSent:
      view_.setStatusLine(kDeviceNotFound);
      timers_.stop(TimerId::Timer2);
      Deactivate();
      break;
    case kStepLoadDataAcked:
      if (!ActivateAndSend(BuildEnableOff())) {
        EndProgrammingWithSendFailure();
        return;
      }
      state_.ExchangeState = kExchangeEnableOff;
      state_.StepCode = kStepEnableOffSent;
      timers_.start(TimerId::Timer2, kProgrammingStepMs);
      break;
    case kStepEnableOffSent:
      view_.setStatusLine(kDeviceNotFound);
      timers_.stop(TimerId::Timer2);
      Deactivate();
      StopRepetitionAfterFailure();
      break;
    case kStepEnableOffAcked:
      for (int d = 1; d <= kDemodCount; ++d) {
        if (!panel(d).programming_mode) continue;
        PanelReport report;
        report.lockIndicator.colour = kProgrammedColour;
        view_.showPanelReport(d, report);
      }
      timers_.stop(TimerId::Timer2);
      Deactivate();
      break;
    default:
      break;
  }
}

// A failed send of Load Data or Enable Off ends the cycle; left armed, Timer2 would retry the
// send at every tick without end.
void Controller::EndProgrammingWithSendFailure() {
  view_.setStatusLine("Communication Error");
  timers_.stop(TimerId::Timer2);
  Deactivate();
  StopRepetitionAfterFailure();
}

}  // namespace quadctl::link
