// Query and the reply tick Timer1 shared by Query, Set Output, TS off and Store.
#include "link/controller.h"

namespace quadctl::link {

// Stops the read repetition and the pending activity reset, then switches to single mode before
// opening the Query exchange. A failed send sets ReplyLength to -1, so that Timer1, armed either
// way, reports a communication error instead of a missing device.
void Controller::Query_Gomb() {
  timers_.Stop(TimerId::Timer3);
  timers_.Stop(TimerId::Timer4);
  SelectSingle();
  BeginCycle(CycleKind::Query);
  reply_.Clear();
  state_.ExchangeState = Exchange::Query;
  exchange_.Start(UnitCommand::Query, NowUs());
  view_.SetConnectionLabels({.type = kTypeLabel, .name = kNameLabel, .controller = std::nullopt});
  Status(QueryStartText(state_.DeviceAddress));
  reply_.SetLength(0);
  if (!ActivateAndSend(CommandBytes(UnitCommand::Query))) reply_.SetLength(-1);
  Arm(TimerId::Timer1, kQueryTickMs);
}

// Does the same preparation as Query_Gomb for Set Output, TS off and Store. It neither sends nor
// arms Timer1.
void Controller::BeginShortExchange(CycleKind cycle, Exchange exchange, const char* nameLabel) {
  BeginCycle(cycle);
  reply_.Clear();
  state_.ExchangeState = exchange;
  view_.SetConnectionLabels({.type = kTypeLabel, .name = nameLabel, .controller = std::nullopt});
  Status(kBlankStatus);
  reply_.SetLength(0);
}

// ReplyLength is the verdict of the tick: -1 is a failed send, 0 means nothing arrived, and any
// positive value means a reply was stored and is evaluated.
void Controller::Timer1_csenget() {
  timers_.Stop(TimerId::Timer1);
  Deactivate();
  if (reply_.Length() < 0) {
    Status(kCommunicationError);
    End(OutcomeKind::CommunicationError);
    return;
  }
  if (reply_.Length() == 0) {
    Status(kDeviceNotFound);
    // For a Store that was sent but never answered, the aborted-store text replaces the not-found
    // text just shown.
    if (state_.ExchangeState == Exchange::StoreSent) Status(kStoredProcessAborted);
    End(OutcomeKind::NoAnswer);
    return;
  }
  EvaluateShortReply();
}

// Every answer Timer1 reads has the Query's form, whichever exchange armed the tick.
void Controller::EvaluateShortReply() {
  const ExchangeResult reply = EvaluateReply(UnitCommand::Query, reply_.Bytes());
  // An unreadable answer puts the unknown-message text on the type label and leaves the name and
  // controller labels as they are.
  if (reply.kind != OutcomeKind::Ok) {
    view_.SetConnectionLabels({.type = kUnknownMessage, .name = std::nullopt, .controller = {}});
    End(OutcomeKind::UnknownMessage);
    return;
  }
  if (reply.identification) ShowIdentity(*reply.identification);
  switch (state_.ExchangeState) {
    case Exchange::Query:
      if (reply.output) {
        // The reply's output is 1-based and the selector is 0-based, so output 3 presses button
        // index 2.
        view_.SetOutputSelector({.asiVisible = std::nullopt, .pressedOutput = *reply.output - 1});
        Outcome* outcome = Current();
        if (outcome != nullptr && outcome->identification) {
          outcome->identification->output = reply.output;
        }
      }
      End(OutcomeKind::Ok);
      break;
    case Exchange::TsOff:
      Status(TsOffDoneText(state_.DeviceAddress));
      End(OutcomeKind::Ok);
      break;
    case Exchange::SetOutputPrepare:
      ContinueSetOutput();
      break;
    case Exchange::SetOutputApply:
      FinishSetOutput();
      break;
    case Exchange::StoreAnswered:
      Status(kSelectorStored);
      End(OutcomeKind::Ok);
      break;
    case Exchange::StoreSent:  // an answer that did not confirm the store
      End(OutcomeKind::NoAnswer);
      break;
    default:
      break;
  }
}

// Records the device type in state and replaces the reply's name with the one LookupName gives for
// that type. The type, name, selector visibility and controller label are applied in that order.
// Last, the identification is stored in the current outcome, if there is one.
void Controller::ShowIdentity(Identification id) {
  state_.DeviceType = id.deviceType;
  id.name = LookupName(id.deviceType);
  view_.SetConnectionLabels({.type = TypeLabelText(id.deviceType),
                             .name = NameLabelText(id.name),
                             .controller = std::nullopt});
  view_.SetOutputSelector({.asiVisible = id.asiOutputs, .pressedOutput = {}});
  view_.SetConnectionLabels({.type = std::nullopt,
                             .name = std::nullopt,
                             .controller = ControllerLabelText(id.controllerVersion)});
  if (Outcome* outcome = Current()) outcome->identification = std::move(id);
}

}  // namespace quadctl::link
