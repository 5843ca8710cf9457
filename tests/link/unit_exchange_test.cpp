// The Query and Read Data exchange of one unit, taken on arrival and held to the caller's tick,
// over a fake clock (microseconds) and fake datagrams.
#include "link/unit_exchange.h"

#include <gtest/gtest.h>

#include "link_fakes.h"
#include "protocol/messages.h"

namespace quadctl::link::testing {
namespace {

// Built fresh on every call, so the Read Data checks below can compare the reply's data with a new
// copy. The only non-zero byte is the one the powered check depends on.
std::array<std::uint8_t, 1000> Blocks() {
  std::array<std::uint8_t, 1000> data{};
  data[117] = 1;  // demodulator 1 powered
  return data;
}

TEST(UnitExchange, WhatIsSentAndWhatAKeptReplyComesTo) {
  EXPECT_TRUE(std::ranges::equal(CommandBytes(UnitCommand::Query), BuildQuery()));
  EXPECT_TRUE(std::ranges::equal(CommandBytes(UnitCommand::ReadData), BuildReadData()));

  // The reply's numbers come back in the identification fields: 7417 appears in the type string,
  // and 2 and 5 form the version "2.05". The trailing 0x02 comes back as output 2.
  const ExchangeResult nqNet =
      EvaluateReply(UnitCommand::Query, ShortAnswer("NQ-Net", 7417, 2, 5, 0x02));
  ASSERT_EQ(nqNet.kind, OutcomeKind::Ok);
  ASSERT_TRUE(nqNet.identification);
  EXPECT_EQ(nqNet.identification->type, "NQ-7417  CI");
  EXPECT_EQ(nqNet.identification->controllerVersion, "2.05");
  EXPECT_FALSE(nqNet.identification->asiOutputs);
  EXPECT_EQ(nqNet.output, std::optional<int>(2));
  // A Zentap answer is still Ok and still yields an output (0x08 gives 4), but it carries no
  // identification.
  const ExchangeResult zentap =
      EvaluateReply(UnitCommand::Query, ShortAnswer("Zentap", 7402, 1, 0, 0x08));
  EXPECT_EQ(zentap.kind, OutcomeKind::Ok);
  EXPECT_FALSE(zentap.identification);
  EXPECT_EQ(zentap.output, std::optional<int>(4));
  // A name other than the two accepted above makes the whole reply an UnknownMessage, even with
  // otherwise valid numbers.
  EXPECT_EQ(EvaluateReply(UnitCommand::Query, ShortAnswer("XQ-Net", 7316, 2, 5)).kind,
            OutcomeKind::UnknownMessage);

  // The four trailing tag bytes 1, 0, 3, 4 are non-zero at indices 0, 2 and 3. That gives the mask
  // 0b1101 = 0x0D, leaves entry 1 not present, and sets reportDue for index 1.
  const ExchangeResult read =
      EvaluateReply(UnitCommand::ReadData, ReadDataAnswer(Blocks(), {0x45, 0x31, 1, 0, 3, 4}));
  ASSERT_TRUE(read.reply);
  EXPECT_EQ(read.reply->read.presenceMask, 0x0D);
  EXPECT_TRUE(read.reply->presence.reportDue[1]);
  EXPECT_EQ(read.reply->data, Blocks());
  EXPECT_TRUE(read.reply->read.demods[0].powered);
  EXPECT_FALSE(read.reply->read.demods[1].present);
  // The same blocks built with the extra 0x08 argument are rejected like an empty datagram.
  const ByteVec untagged = ReadDataAnswer(Blocks(), {0x45, 0x31, 1, 2, 3, 4}, 0x08);
  EXPECT_EQ(EvaluateReply(UnitCommand::ReadData, untagged).kind, OutcomeKind::UnknownMessage);
  EXPECT_EQ(EvaluateReply(UnitCommand::ReadData, {}).kind, OutcomeKind::UnknownMessage);
}

TEST(UnitExchange, TakenOnArrival) {
  UnitExchange exchange(Pacing::OnArrival);
  const ByteVec query = ShortAnswer("NQ-Net", 7316, 2, 5);
  // With no command started, any datagram is NotAwaited.
  EXPECT_EQ(exchange.Offer(query, 0), Arrival::NotAwaited);
  exchange.Start(UnitCommand::Query, 1'000);
  // The wait in OnArrival pacing is 500 000 us from the start time: 1 000 + 500 000. The Read Data
  // below expires at the same distance, 600 000 + 500 000.
  EXPECT_EQ(exchange.DeadlineUs(), 501'000);
  // A datagram one byte shorter than the reply is reported Short and does not end the wait, so the
  // full reply can still be taken.
  EXPECT_EQ(exchange.Offer(ByteVec(query.begin(), query.end() - 1), 2'000), Arrival::Short);
  EXPECT_EQ(exchange.Offer(query, 501'000), Arrival::Answer) << "the deadline itself is in time";
  // Conclude decodes the taken datagram, and the exchange returns to Idle so the next Start can
  // begin.
  EXPECT_EQ(exchange.Conclude(query).identification->deviceType, 7316);
  EXPECT_EQ(exchange.Phase(), ExchangePhase::Idle);

  exchange.Start(UnitCommand::ReadData, 600'000);
  EXPECT_EQ(exchange.Phase(), ExchangePhase::AwaitingRead);
  // While a Read Data is awaited, a Query-sized answer counts as Short.
  EXPECT_EQ(exchange.Offer(query, 601'000), Arrival::Short);
  // The window is closed at both ends: before the start time and after the deadline, an otherwise
  // valid answer is Late.
  EXPECT_EQ(exchange.Offer(ReadDataAnswer(Blocks()), 599'999), Arrival::Late)
      << "arrived before the Read Data left";
  EXPECT_EQ(exchange.Offer(ReadDataAnswer(Blocks()), 1'100'001), Arrival::Late);
  // Expire reports nothing until the deadline. At the deadline it yields a NoAnswer result naming
  // the command, and the exchange stops awaiting.
  EXPECT_FALSE(exchange.Expire(1'099'999));
  const std::optional<ExchangeResult> unanswered = exchange.Expire(1'100'000);
  ASSERT_TRUE(unanswered);
  EXPECT_EQ(unanswered->kind, OutcomeKind::NoAnswer);
  EXPECT_EQ(unanswered->command, UnitCommand::ReadData);
  EXPECT_FALSE(exchange.Awaiting());
}

// What the window does: the caller keeps what Offer takes and reads it at its own tick.
TEST(UnitExchange, HeldUntilTheCallersTick) {
  UnitExchange exchange(Pacing::Held);
  ReplyStore kept;
  // Mirrors the caller: the datagram is kept only when Offer takes it as the Answer, and it is cut
  // to KeptLength.
  const auto offer = [&](const ByteVec& datagram, std::int64_t atUs) {
    const Arrival arrival = exchange.Offer(datagram, atUs);
    if (arrival == Arrival::Answer) kept.Store(datagram, exchange.KeptLength());
    return arrival;
  };
  exchange.Start(UnitCommand::Query, 0);
  EXPECT_EQ(exchange.DeadlineUs(), kQueryTickMs * 1000);
  // The two replies differ only in their last argument: 24 leaves it Short, 40 gets it taken. It
  // is taken at 5 000 000 us, far from the start.
  EXPECT_EQ(offer(ShortAnswer("NQ-Net", 7316, 2, 5, 1, 24), 10'000), Arrival::Short);
  EXPECT_EQ(offer(ShortAnswer("NQ-Net", 7316, 2, 5, 1, 40), 5'000'000), Arrival::Answer)
      << "only the caller's tick ends a held exchange";
  // In Held pacing, Expire ends nothing even this late; only the caller's own tick decides.
  EXPECT_FALSE(exchange.Expire(5'000'000));
  // KeptLength trims the taken datagram to exactly kShortReplyLength bytes.
  EXPECT_EQ(kept.Bytes().size(), kShortReplyLength);
  EXPECT_EQ(EvaluateReply(UnitCommand::Query, kept.Bytes()).identification->deviceType, 7316);

  kept.Clear();
  exchange.Start(UnitCommand::ReadData, 0);
  EXPECT_EQ(exchange.DeadlineUs(), kReadTickMs * 1000);
  // Any datagram ends a held read's wait; one too short leaves nothing to read at the tick.
  EXPECT_EQ(offer(ShortAnswer("NQ-Net", 7316, 2, 5), 10'000), Arrival::Answer);
  // The too-short datagram was taken but kept with no bytes, so evaluating at the tick gives
  // UnknownMessage.
  EXPECT_TRUE(kept.Bytes().empty());
  EXPECT_EQ(EvaluateReply(UnitCommand::ReadData, kept.Bytes()).kind, OutcomeKind::UnknownMessage);
  // After Close, an otherwise valid Read Data answer is NotAwaited.
  exchange.Close();
  EXPECT_EQ(offer(ReadDataAnswer(Blocks()), 20'000), Arrival::NotAwaited);
}

}  // namespace
}  // namespace quadctl::link::testing
