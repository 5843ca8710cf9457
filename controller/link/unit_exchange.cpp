/*
 * Evaluates what is kept of replies to the Query and Read Data commands, and tracks one open
 * exchange through its command, phase and send time. CommandBytes gives the datagram to send and
 * Start opens the exchange. Offer then classifies each datagram from the unit without changing any
 * state. Conclude or Expire close the exchange and return an ExchangeResult, the former through
 * EvaluateReply. A Query reply yields the unit's identity and Out button, and a Read Data reply
 * yields its raw blocks, presence and decoded status.
 */
#include "link/unit_exchange.h"

#include "link/status_texts.h"
#include "protocol/messages.h"
#include "protocol/output_mask.h"
#include "status/status_decoder.h"

namespace quadctl::link {

namespace {

ExchangeResult EvaluateQueryReply(std::span<const std::uint8_t> kept) {
  ExchangeResult result;
  result.command = UnitCommand::Query;
  result.kind = OutcomeKind::UnknownMessage;
  const std::optional<ShortReply> reply = ReadShortReply(kept);
  // A missing or unrecognised header leaves the result UnknownMessage. Any recognised header is
  // Ok, but identification needs the NQ-Net header and a device type.
  if (!reply || reply->header == ReplyHeader::kUnrecognised) return result;
  result.kind = OutcomeKind::Ok;
  if (reply->header == ReplyHeader::kNqNet && reply->DeviceType) {
    Identification& id = result.identification.emplace();
    id.deviceType = *reply->DeviceType;
    id.type = DeviceTypeText(id.deviceType);
    id.controllerVersion = reply->version_text;
    id.asiOutputs = !IsZentapFamily(id.deviceType);
  }
  // Only the four low bits of byte 8 name the Out button; any other value presses none.
  if (const std::optional<int> index = protocol::OutputButtonOfMask(reply->output_mask)) {
    // OutputButtonOfMask gives a 0-based index, while output is 1-based: index 0 gives output 1.
    result.output = *index + 1;
  }
  return result;
}

ExchangeResult EvaluateReadReply(std::span<const std::uint8_t> kept) {
  ExchangeResult result;
  result.command = UnitCommand::ReadData;
  result.kind = OutcomeKind::UnknownMessage;
  const std::optional<std::array<std::uint8_t, kReadDataSize>> payload = ReadDataPayload(kept);
  if (!payload) return result;
  result.kind = OutcomeKind::Ok;
  ReadReply& reply = result.reply.emplace();
  reply.presence = DecodePresence(kept);
  reply.data = *payload;
  reply.read.presenceMask = reply.presence.mask;
  // The presence mask decides which of the four status blocks are decoded.
  reply.read.demods = DecodeStatusBlocks(reply.data, reply.presence.mask);
  return result;
}

}  // namespace

std::span<const std::uint8_t> CommandBytes(UnitCommand command) {
  // These static locals are built on the first call, and the spans returned refer to them for the
  // rest of the program.
  static const Bytes query = BuildQuery();
  static const Bytes read = BuildReadData();
  // Any command other than Query gets the Read Data bytes.
  return command == UnitCommand::Query ? query : read;
}

std::size_t KeptReplyLength(UnitCommand command) {
  return command == UnitCommand::Query ? kShortReplyLength : kReadDataReplyLength;
}

ExchangeResult EvaluateReply(UnitCommand command, std::span<const std::uint8_t> kept) {
  return command == UnitCommand::Query ? EvaluateQueryReply(kept) : EvaluateReadReply(kept);
}

void UnitExchange::Start(UnitCommand command, std::int64_t nowUs) {
  command_ = command;
  phase_ =
      command == UnitCommand::Query ? ExchangePhase::AwaitingQuery : ExchangePhase::AwaitingRead;
  sentUs_ = nowUs;
}

Arrival UnitExchange::Offer(std::span<const std::uint8_t> datagram, std::int64_t nowUs) const {
  if (!Awaiting()) return Arrival::NotAwaited;
  // A datagram that reached the socket before this command left answers an earlier one: taken,
  // it would stand for this exchange's answer with a negative time.
  if (pacing_ == Pacing::OnArrival && (nowUs < sentUs_ || nowUs > DeadlineUs())) {
    return Arrival::Late;
  }
  if (!IsStorableReply(datagram.size(), KeptLength())) {
    // A held Read Data returns Answer even for a short datagram, so the window's tick ends the
    // wait with nothing kept.
    const bool endsTheWait = pacing_ == Pacing::Held && command_ == UnitCommand::ReadData;
    return endsTheWait ? Arrival::Answer : Arrival::Short;
  }
  return Arrival::Answer;
}

ExchangeResult UnitExchange::Conclude(std::span<const std::uint8_t> kept) {
  // The exchange is closed before evaluation, so it ends even when the reply reads as an unknown
  // message.
  phase_ = ExchangePhase::Idle;
  return EvaluateReply(command_, kept);
}

std::optional<ExchangeResult> UnitExchange::Expire(std::int64_t nowUs) {
  // The deadline itself counts: a Read Data sent at 0 expires when nowUs reaches 500,000.
  if (pacing_ == Pacing::Held || !Awaiting() || nowUs < DeadlineUs()) return std::nullopt;
  phase_ = ExchangePhase::Idle;
  ExchangeResult unanswered;
  unanswered.command = command_;
  // Only the command is set, so kind keeps its default, NoAnswer.
  return unanswered;  // NoAnswer
}

}  // namespace quadctl::link
