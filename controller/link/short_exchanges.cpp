// Query and the reply tick Timer1 shared by Query, Set Output, TS off and Store.
#include "link/controller.h"
#include "protocol/messages.h"
#include "protocol/output_mask.h"

namespace quadctl::link {

void Controller::Query_Gomb() {
  timers_.stop(TimerId::Timer3);
  timers_.stop(TimerId::Timer4);
  SelectSingle();
  BeginCycle(CycleKind::Query);
  reply_.Clear();
  state_.ExchangeState = Exchange::Query;
  view_.setConnectionLabels({.type = kTypeLabel, .name = kNameLabel, .controller = std::nullopt});
  Status(QueryStartText(state_.DeviceAddress));
  reply_.SetLength(0);
  if (!ActivateAndSend(BuildQuery())) reply_.SetLength(-1);
  Arm(TimerId::Timer1, kQueryTickMs);
}

void Controller::BeginShortExchange(CycleKind cycle, Exchange exchange, const char* nameLabel) {
  BeginCycle(cycle);
  reply_.Clear();
  state_.ExchangeState = exchange;
  view_.setConnectionLabels({.type = kTypeLabel, .name = nameLabel, .controller = std::nullopt});
  Status(kBlankStatus);
  reply_.SetLength(0);
}

void Controller::Timer1_csenget() {
  timers_.stop(TimerId::Timer1);
  Deactivate();
  if (reply_.Length() < 0) {
    Status(kCommunicationError);
    End(OutcomeKind::CommunicationError);
    return;
  }
  if (reply_.Length() == 0) {
    Status(kDeviceNotFound);
    if (state_.ExchangeState == Exchange::StoreSent) Status(kStoredProcessAborted);
    End(OutcomeKind::NoAnswer);
    return;
  }
  EvaluateShortReply();
}

void Controller::EvaluateShortReply() {
  const std::optional<ShortReply> reply = ReadShortReply(reply_.Bytes());
  if (!reply || reply->header == ReplyHeader::kUnrecognised) {
    view_.setConnectionLabels({.type = kUnknownMessage, .name = std::nullopt, .controller = {}});
    End(OutcomeKind::UnknownMessage);
    return;
  }
  if (reply->header == ReplyHeader::kNqNet && reply->DeviceType) {
    ShowIdentity(*reply->DeviceType, reply->version_text);
  }
  switch (state_.ExchangeState) {
    case Exchange::Query:
      // Only the four low bits of byte 8 name the Out button; any other value presses none.
      if (const std::optional<int> index =
              protocol::OutputButtonOfMask(reply->output_mask & 0x0F)) {
        view_.setOutputSelector({.asiVisible = std::nullopt, .pressedOutput = *index});
        Outcome* outcome = Current();
        if (outcome != nullptr && outcome->identification) {
          outcome->identification->output = *index + 1;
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

void Controller::ShowIdentity(std::int32_t deviceType, const std::string& versionText) {
  state_.DeviceType = deviceType;
  const std::string name = LookupName(deviceType);
  view_.setConnectionLabels(
      {.type = TypeLabelText(deviceType), .name = NameLabelText(name), .controller = std::nullopt});
  view_.setOutputSelector({.asiVisible = !IsZentapFamily(deviceType), .pressedOutput = {}});
  view_.setConnectionLabels(
      {.type = std::nullopt, .name = std::nullopt, .controller = ControllerLabelText(versionText)});
  if (Outcome* outcome = Current()) {
    Identification id;
    id.deviceType = deviceType;
    id.type = DeviceTypeText(deviceType);
    id.name = name;
    id.controllerVersion = versionText;
    id.asiOutputs = !IsZentapFamily(deviceType);
    outcome->identification = id;
  }
}

}  // namespace quadctl::link
