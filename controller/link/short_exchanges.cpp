// Query and the reply tick Timer1 shared by Query, Set Output, TS off and Store.
#include "link/controller.h"
#include "link/protocol.h"

namespace quadctl::link {

namespace {

std::string TypeLabelText(std::int32_t deviceType) {
  std::string text = "Type: NQ-" + std::to_string(deviceType);
  if (deviceType == 7316 || deviceType == 7416) text += "  FTA";
  if (deviceType == 7317 || deviceType == 7417) text += "  CI";
  return text;
}

// Out button of the output mask in byte 8 of a Query answer; other values press none.
std::optional<int> OutputIndexOfMask(std::uint8_t mask) {
  switch (mask & 0x0F) {
    case 0x01:
      return 0;
    case 0x02:
      return 1;
    case 0x04:
      return 2;
    case 0x08:
      return 3;
    default:
      return std::nullopt;
  }
}

}  // namespace

void Controller::Query_Gomb() {
  timers_.stop(TimerId::Timer3);
  timers_.stop(TimerId::Timer4);
  SelectSingle();
  reply_.Clear();
  state_.ExchangeState = kExchangeQuery;
  view_.setConnectionLabels({.type = "Type:", .name = "Name:", .controller = std::nullopt});
  view_.setStatusLine("Query Command to " + state_.DeviceAddress);
  reply_.SetLength(0);
  if (!ActivateAndSend(BuildQuery())) reply_.SetLength(-1);
  timers_.start(TimerId::Timer1, kQueryTickMs);
}

void Controller::BeginShortExchange(int exchangeState, const char* nameLabel) {
  reply_.Clear();
  state_.ExchangeState = exchangeState;
  view_.setConnectionLabels({.type = "Type:", .name = nameLabel, .controller = std::nullopt});
  view_.setStatusLine("");
  reply_.SetLength(0);
}

void Controller::Timer1_csenget() {
  timers_.stop(TimerId::Timer1);
  Deactivate();
  if (reply_.Length() < 0) {
    view_.setStatusLine(kCommunicationError);
    return;
  }
  if (reply_.Length() == 0) {
    view_.setStatusLine(kDeviceNotFound);
    if (state_.ExchangeState == kExchangeStoreSent)
      view_.setStatusLine(" Stored process aborted !");
    return;
  }
  EvaluateShortReply();
}

void Controller::EvaluateShortReply() {
  const std::optional<ShortReply> reply = ReadShortReply(reply_.Bytes());
  if (!reply || reply->header == ReplyHeader::kUnrecognised) {
    view_.setConnectionLabels({.type = kUnknownMessage, .name = std::nullopt, .controller = {}});
    return;
  }
  if (reply->header == ReplyHeader::kNqNet && reply->DeviceType) {
    ShowIdentity(*reply->DeviceType, reply->version_text);
  }
  switch (state_.ExchangeState) {
    case kExchangeQuery:
      if (const std::optional<int> index = OutputIndexOfMask(reply->output_mask)) {
        view_.setOutputSelector({.asiVisible = std::nullopt, .pressedOutput = *index});
      }
      break;
    case kExchangeTsOff:
      view_.setStatusLine("Do Not Send TS Command to " + state_.DeviceAddress +
                          "            TS Sender(s) Switched Off.");
      break;
    case kExchangeSetOutputPrepare:
      ContinueSetOutput();
      break;
    case kExchangeSetOutputApply:
      FinishSetOutput();
      break;
    case kExchangeStoreAnswered:
      view_.setStatusLine("Selector Position is stored");
      break;
    default:
      break;
  }
}

void Controller::ShowIdentity(std::int32_t deviceType, const std::string& versionText) {
  state_.DeviceType = deviceType;
  view_.setConnectionLabels({.type = TypeLabelText(deviceType),
                             .name = "Name: " + LookupName(deviceType),
                             .controller = std::nullopt});
  view_.setOutputSelector({.asiVisible = !IsZentapFamily(deviceType), .pressedOutput = {}});
  view_.setConnectionLabels({.type = std::nullopt,
                             .name = std::nullopt,
                             .controller = "NQ-Net Controller:  " + versionText});
}

}  // namespace quadctl::link
