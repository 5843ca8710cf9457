// The unit-wide controls: Reset, "Do not send TS", the ASI output selector and Store.
#include "link/controller.h"
#include "protocol/messages.h"

namespace quadctl::link {

// Timer7 (6500 ms) ends the Reset cycle and Timer6 (1000 ms) sends the reset. Both are armed under
// this cycle, so their ticks act for it unless a later command supersedes it. Repetition is
// stopped first so no read interleaves.
void Controller::Reset_Gomb() {
  BeginCycle(CycleKind::Reset);
  Arm(TimerId::Timer7, kResetWaitMs);
  view_.SetResetIndicator(kResetBusy, false);
  Status(ResetStartText(state_.DeviceAddress));
  SelectSingle();
  timers_.Stop(TimerId::Timer3);
  view_.SetMainWindowEnabled(false);
  Arm(TimerId::Timer6, kResetSendDelayMs);
}

// The reset is sent without waiting for an answer, so the socket is closed right after. A failed
// send makes Timer7's End(Ok) report CommunicationError.
void Controller::T6_Resetora_csenget() {
  timers_.Stop(TimerId::Timer6);
  view_.SetMainWindowEnabled(true);
  const Bytes message = IsZentapFamily(state_.DeviceType) ? BuildZentapReset() : BuildAllReset();
  if (!ActivateAndSend(message)) {
    reply_.SetLength(-1);
    Status(kCommunicationError);
    MarkSendFailed();
  }
  Deactivate();
}

// If another command superseded the reset, End hands nothing over; the indicator and status line
// still change.
void Controller::T7_reset_Timer_jelez() {
  timers_.Stop(TimerId::Timer7);
  view_.SetResetIndicator(kResetIdle, true);
  Status(kEndOfReset);
  End(OutcomeKind::Ok);
}

// Both repetition and indicator timers stop before the exchange starts. Zentap units get their
// all-streams stop, others the stop-TS message naming ControllerPort.
void Controller::TSoff_gomb() {
  timers_.Stop(TimerId::Timer3);
  timers_.Stop(TimerId::Timer4);
  SelectSingle();
  BeginShortExchange(CycleKind::TsOff, Exchange::TsOff, kNameLabelBlank);
  const Bytes message = IsZentapFamily(state_.DeviceType) ? BuildZentapAllStreamsStop()
                                                          : BuildStopTs(state_.ControllerPort);
  // A reply length of -1 is what the Timer1 tick finds when the send did not go out.
  if (!ActivateAndSend(message)) reply_.SetLength(-1);
  Arm(TimerId::Timer1, kTsOffTickMs);
}

// Buttons 1..4 map to indices 0..3; any other value falls back to 0.
void Controller::Output_Selector(int downButton) {
  int index = 0;
  if (downButton == 4) {
    index = 3;
  } else if (downButton == 3) {
    index = 2;
  } else if (downButton == 2) {
    index = 1;
  }
  state_.SelectedOutput = index;
  SetOutput(index);
}

// Two steps: the prepare message now, then ContinueSetOutput sends the apply message. The index is
// masked to 0..3, so 5 becomes 1.
void Controller::SetOutput(int outputIndex) {
  timers_.Stop(TimerId::Timer3);
  SelectSingle();
  BeginShortExchange(CycleKind::Output, Exchange::SetOutputPrepare, kNameLabel);
  state_.SelectedOutput = outputIndex & 0x03;
  if (!ActivateAndSend(BuildSetOutputPrepare(state_.SelectedOutput))) reply_.SetLength(-1);
  Arm(TimerId::Timer1, kSetOutputTickMs);
}

// The reply store is emptied and its length reset before the apply message, so only its answer is
// evaluated.
void Controller::ContinueSetOutput() {
  reply_.Clear();
  state_.ExchangeState = Exchange::SetOutputApply;
  reply_.SetLength(0);
  if (!ActivateAndSend(BuildSetOutputApply(state_.SelectedOutput))) {
    Status(kShortCommunicationError);
    MarkSendFailed();
  }
  Arm(TimerId::Timer1, kSetOutputTickMs);
}

// The outcome reports outputs counting from 1: SelectedOutput 2 is recorded as 3.
void Controller::FinishSetOutput() {
  Status(SelectedOutputText(state_.SelectedOutput));
  if (feed_ != nullptr)
    feed_->SetMeasuringOutputLabel(AsiOutputLineText(state_.SelectedOutput + 1));
  view_.SetOutputSelector({.asiVisible = std::nullopt, .pressedOutput = state_.SelectedOutput});
  if (Outcome* outcome = Current()) outcome->selectedOutput = state_.SelectedOutput + 1;
  End(OutcomeKind::Ok);
}

void Controller::Store_Selector_Gomb() {
  timers_.Stop(TimerId::Timer3);
  timers_.Stop(TimerId::Timer4);
  SelectSingle();
  BeginShortExchange(CycleKind::Store, Exchange::StoreSent, kNameLabel);
  if (!ActivateAndSend(BuildStoreSelector())) reply_.SetLength(-1);
  Arm(TimerId::Timer1, kStoreTickMs);
}

}  // namespace quadctl::link
