// The read command, its step tick and the programming handshake on Timer2.
#include "config/program_encoder.h"
#include "link/controller.h"
#include "protocol/messages.h"

namespace quadctl::link {

// Without any panel in programming mode the button runs a plain read cycle. Otherwise ProgramData
// is encoded once from the records, the panel states and today's day count. Each panel is
// prepared, and the Enable On handshake is started.
void Controller::Read_Programming_Gomb() {
  StartActivityIndicator(Indicators::Main);
  if (!state_.AnyProgrammingMode()) {
    ReadCommand();
    return;
  }
  // This ProgramData is what the Load Data step sends after Enable On is acknowledged, so it must
  // be built before StartProgramming.
  state_.ProgramData = EncodeProgramData(records_, state_.panels, ToDayCount(clock_()));
  for (int d = 1; d <= kDemodCount; ++d) {
    PanelReport report;
    if (Panel(d).programming_mode) report.lockIndicator.caption = kProgrammingCaption;
    // Every panel gets an empty memo list, whether it is being programmed or not. Only panels in
    // programming mode also get the programming caption.
    report.memoLines = std::vector<std::string>{};
    view_.ShowPanelReport(d, report);
  }
  StartProgramming();
}

// The answer is not evaluated when it arrives but at Timer2's tick, which reads StepCode. The
// buffer is emptied and ReplyLength zeroed before the send so that nothing from an earlier cycle
// is taken as this answer.
void Controller::ReadCommand() {
  BeginCycle(CycleKind::Read);
  reply_.Clear();
  Status(ReadStartText(state_.DeviceAddress));
  reply_.SetLength(0);
  if (!ActivateAndSend(CommandBytes(UnitCommand::ReadData))) {
    Status(kCommunicationError);
    Deactivate();
    // A failed read stops the repetition only when repetitionOutlastsFailedReads is off, whereas
    // the programming cycle always stops it.
    if (!state_.repetitionOutlastsFailedReads) StopRepetitionAfterFailure();
    End(OutcomeKind::CommunicationError);
    return;
  }
  // StepCode starts at NoAnswer. If nothing moves it to ReadDataArrived before the tick,
  // Write_T2_Csenget ends the cycle as a device not found.
  state_.StepCode = Step::NoAnswer;
  state_.ExchangeState = Exchange::ReadData;
  exchange_.Start(UnitCommand::ReadData, NowUs());
  Arm(TimerId::Timer2, kReadTickMs);
}

// For each panel in programming mode, its demodulator, selected slot, store flag and standby are
// recorded in the current outcome before Enable On is sent. Standby means a power_tag of 0.
void Controller::StartProgramming() {
  BeginCycle(CycleKind::Programming);
  ProgrammingResult programming;
  for (int d = 1; d <= kDemodCount; ++d) {
    const PanelFacts& p = Panel(d);
    if (!p.programming_mode) continue;
    programming.demods.push_back({.demod = d,
                                  .slot = p.SelectedSlot,
                                  .storeSettings = p.store_settings,
                                  .standby = p.power_tag == 0});
  }
  Current()->programming = std::move(programming);
  reply_.Clear();
  Status(kBlankStatus);
  reply_.SetLength(0);
  if (!ActivateAndSend(BuildEnableOn())) {
    Status(kCommunicationError);
    Deactivate();
    StopRepetitionAfterFailure();
    End(OutcomeKind::CommunicationError);
    return;
  }
  // Only a command whose send succeeded is recorded in commandsSent.
  NoteCommandSent(kEnableOnCommand);
  state_.StepCode = Step::NoAnswer;
  state_.ExchangeState = Exchange::EnableOn;
  Arm(TimerId::Timer2, kProgrammingStepMs);
}

// Does nothing when there is no current outcome or when the current one carries no programming
// result.
void Controller::NoteCommandSent(const char* command) {
  Outcome* outcome = Current();
  if (outcome != nullptr && outcome->programming)
    outcome->programming->commandsSent.push_back(command);
}

// Timer2's tick decides each step by StepCode. NoAnswer ends either cycle, ReadDataArrived
// evaluates the kept reply, and the five handshake codes go on to ProgrammingStep.
void Controller::Write_T2_Csenget() {
  switch (state_.StepCode) {
    case Step::NoAnswer:
      // An unanswered Enable On also shows the read cycle's spelling of the not-found text.
      Status(kDeviceNotFoud);
      timers_.Stop(TimerId::Timer2);
      Deactivate();
      // Enable On unanswered always ends the repetition.
      if (state_.ExchangeState != Exchange::ReadData || !state_.repetitionOutlastsFailedReads)
        StopRepetitionAfterFailure();
      End(OutcomeKind::NoAnswer);
      break;
    case Step::ReadDataArrived:
      timers_.Stop(TimerId::Timer2);
      Deactivate();
      EvaluateReadData();
      break;
    case Step::EnableOnAcked:
    case Step::LoadDataSent:
    case Step::LoadDataAcked:
    case Step::EnableOffSent:
    case Step::EnableOffAcked:
      ProgrammingStep(state_.StepCode);
      break;
    default:
      // No cycle owns this code: a tick that nobody evaluates must not repeat forever.
      timers_.Stop(TimerId::Timer2);
      break;
  }
}

// What the ReplyBuffer kept, read as a Read Data answer even by a tick whose read a newer command
// replaced.
void Controller::EvaluateReadData() {
  // An answer without its tag, or with nothing kept, ends the cycle as UnknownMessage and leaves
  // state_.ReadData as it was.
  const ExchangeResult read = EvaluateReply(UnitCommand::ReadData, reply_.Bytes());
  if (!read.reply) {
    Status(kUnknownMessage);
    End(OutcomeKind::UnknownMessage);
    return;
  }
  // The raw status blocks are kept in state before they are handed over for decoding.
  state_.ReadData = read.reply->data;
  HandOverToDecoding(*read.reply);
  End(OutcomeKind::Ok);
}

// Each acknowledged step sends the next command, sets StepCode to that command's Sent code and
// rearms Timer2. If the next tick still finds a Sent code, no acknowledgement came.
void Controller::ProgrammingStep(Step step) {
  switch (step) {
    case Step::EnableOnAcked:
      if (!ActivateAndSend(BuildLoadData(state_.ProgramData))) {
        EndProgrammingWithSendFailure();
        return;
      }
      NoteCommandSent(kLoadDataCommand);
      state_.ExchangeState = Exchange::LoadData;
      state_.StepCode = Step::LoadDataSent;
      // Load Data gets its own, separate wait, kLoadDataWaitMs, instead of kProgrammingStepMs.
      Arm(TimerId::Timer2, kLoadDataWaitMs);
      break;
    case Step::LoadDataSent:
      // An unanswered Load Data ends the cycle but leaves the repetition running, unlike an
      // unanswered Enable Off.
      Status(kDeviceNotFound);
      timers_.Stop(TimerId::Timer2);
      Deactivate();
      End(OutcomeKind::NoAnswer);
      break;
    case Step::LoadDataAcked:
      if (!ActivateAndSend(BuildEnableOff())) {
        EndProgrammingWithSendFailure();
        return;
      }
      NoteCommandSent(kEnableOffCommand);
      state_.ExchangeState = Exchange::EnableOff;
      state_.StepCode = Step::EnableOffSent;
      Arm(TimerId::Timer2, kProgrammingStepMs);
      break;
    case Step::EnableOffSent:
      Status(kDeviceNotFound);
      timers_.Stop(TimerId::Timer2);
      Deactivate();
      StopRepetitionAfterFailure();
      End(OutcomeKind::NoAnswer);
      break;
    // Panels are coloured as programmed only once Enable Off is acknowledged, which is the
    // handshake's last step.
    case Step::EnableOffAcked:
      for (int d = 1; d <= kDemodCount; ++d) {
        if (!Panel(d).programming_mode) continue;
        PanelReport report;
        report.lockIndicator.colour = kProgrammedColour;
        view_.ShowPanelReport(d, report);
      }
      timers_.Stop(TimerId::Timer2);
      Deactivate();
      End(OutcomeKind::Ok);
      break;
    default:
      break;
  }
}

// A failed send of Load Data or Enable Off ends the cycle; left armed, Timer2 would retry the
// send at every tick without end.
void Controller::EndProgrammingWithSendFailure() {
  // These sends report the short "Communication Error" text, not the longer one shown when Enable
  // On fails.
  Status(kShortCommunicationError);
  timers_.Stop(TimerId::Timer2);
  Deactivate();
  StopRepetitionAfterFailure();
  End(OutcomeKind::CommunicationError);
}

}  // namespace quadctl::link
