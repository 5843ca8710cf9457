#include "apps/quadctl-exporter/poll_engine.h"

#include <gtest/gtest.h>

#include "protocol/messages.h"
#include "status/status_block_builder.h"
#include "status/status_decoder.h"

namespace quadctl::exporter {
namespace {

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::uint32_t kA = 0x7F000002;
constexpr std::uint32_t kB = 0x7F000003;

ExporterConfig TwoUnits() {
  ExporterConfig config;
  config.pollIntervalMs = 1000;
  config.queryIntervalMs = 600'000;
  config.deviceNames[7316] = "Quad";
  config.units = {UnitConfig{"a", "127.0.0.2", kA, 47311, 3, {}},
                  UnitConfig{"b", "127.0.0.3", kB, 47311, 6, {}}};
  return config;
}

Bytes QueryReply() {
  Bytes reply(25, 0);
  std::copy_n("NQ-Net", 6, reply.begin());
  reply[16] = 7316 >> 8;
  reply[17] = 7316 & 0xFF;
  reply[23] = 2;
  reply[24] = 5;
  return reply;
}

Bytes Reply(const test::ReadDataBuilder& data) {
  Bytes reply(kReadDataReplyLength, 0);
  std::copy_n("NQ-Net", 6, reply.begin());
  reply[6] = 0x09;
  reply[7] = 0x07;
  const std::uint8_t presence[] = {'E', '1', 1, 2, 0, 4};
  std::copy(std::begin(presence), std::end(presence), reply.begin() + 8);
  std::copy(data.bytes().begin(), data.bytes().end(), reply.begin() + kReadDataPayloadOffset);
  return reply;
}

// Demodulators 1, 2 and 4 answer; 1 locked, 2 in standby.
Bytes ReadReply(std::uint8_t lockFlags = 0x0F) {
  test::ReadDataBuilder data;
  data.Powered(1).Set(1, 6, lockFlags).Set(1, 7, 100);
  data.Powered(4);
  return Reply(data);
}

std::vector<std::pair<std::size_t, Command>> Sends(PollEngine& engine, std::int64_t nowUs) {
  std::vector<std::pair<std::size_t, Command>> out;
  for (const DueSend& s : engine.TakeDue(nowUs)) out.emplace_back(s.unit, s.command);
  return out;
}

using Due = std::vector<std::pair<std::size_t, Command>>;

TEST(PollEngineTest, QueriesFirstThenReadsSpreadOverTheInterval) {
  PollEngine engine(TwoUnits(), 0);
  EXPECT_EQ(Sends(engine, 0), (Due{{0, Command::Query}}));
  engine.OnDatagram(kA, 47311, QueryReply(), 2000);
  EXPECT_EQ(Sends(engine, 2000), (Due{{0, Command::ReadData}}));
  EXPECT_EQ(engine.Units()[0].info.deviceName, "Quad");
  EXPECT_EQ(engine.Units()[0].info.controllerVersion, "2.05");
  // Unit b starts half an interval later, and its silence on Query still leads to Read Data.
  EXPECT_EQ(Sends(engine, kSecond / 2), (Due{{1, Command::Query}}));
  // a's read ends unanswered at its deadline; nothing is sent again before the next poll.
  EXPECT_EQ(Sends(engine, 2000 + kReplyTimeoutUs), Due{});
  EXPECT_EQ(engine.Units()[0].polls[static_cast<std::size_t>(link::OutcomeKind::NoAnswer)], 1u);
  EXPECT_EQ(Sends(engine, kSecond), (Due{{1, Command::ReadData}, {0, Command::ReadData}}));
}

TEST(PollEngineTest, RepliesCountOnlyFromTheirUnitsSource) {
  PollEngine engine(TwoUnits(), 0);
  Sends(engine, 0);
  Bytes streamAck = QueryReply();  // a capture's stream acknowledged while a Query is pending
  streamAck[6] = kStopTsCode[0];
  engine.OnDatagram(kA, 47311, streamAck, 500);
  Bytes zentapAck(25, 0);  // as long as a Query reply
  std::copy_n("Zentap", 6, zentapAck.begin());
  engine.OnDatagram(kA, 47311, zentapAck, 600);
  EXPECT_EQ(Sends(engine, 600), Due{});
  engine.OnDatagram(kA, 47311, QueryReply(), 1000);
  Sends(engine, 1000);                              // a: Read Data
  engine.OnDatagram(kB, 47311, ReadReply(), 2000);  // b has nothing pending
  engine.OnDatagram(kA, 47312, ReadReply(), 2000);  // a's address, another port
  engine.OnDatagram(0x7F000009, 47311, ReadReply(), 2000);
  engine.OnDatagram(kA, 47311, BuildReadData(), 2000);  // our own command looped back
  EXPECT_EQ(engine.DroppedDatagrams(), 6u);
  EXPECT_FALSE(engine.Units()[0].up);
  engine.OnDatagram(kA, 47311, ReadReply(), 3000);
  // Read in a later batch, a reply that arrived after its time stays late.
  Sends(engine, kSecond);
  engine.OnDatagram(kA, 47311, ReadReply(), kSecond + kReplyTimeoutUs + 1);
  EXPECT_EQ(engine.DroppedDatagrams(), 7u);
  const auto dropped = [&engine](DropReason r) {
    return engine.DroppedByReason()[static_cast<std::size_t>(r)];
  };
  EXPECT_EQ(dropped(DropReason::UnknownSource), 2u);
  EXPECT_EQ(dropped(DropReason::OwnCommand), 1u);
  EXPECT_EQ(dropped(DropReason::Late), 2u);
  EXPECT_EQ(dropped(DropReason::StreamReply), 2u);
  const UnitSnapshot& a = engine.Units()[0];
  EXPECT_TRUE(a.up);
  EXPECT_EQ(a.polls[0], 1u);
  EXPECT_EQ(a.pollDuration.count, 1u);
  EXPECT_DOUBLE_EQ(a.pollDuration.sumSeconds, 0.002);
  ASSERT_TRUE(a.demods);
  EXPECT_EQ((*a.demods)[0].locked, true);
  EXPECT_EQ((*a.demods)[1].powered, false);
  EXPECT_EQ((*a.demods)[2].present, false);
}

TEST(PollEngineTest, OutcomesOfABadExchange) {
  ExporterConfig config = TwoUnits();
  config.units.resize(1);
  config.queryIntervalMs = 3'600'000;
  PollEngine engine(config, 0);
  Sends(engine, 0);            // Query, unanswered
  Sends(engine, kSecond / 2);  // Read Data after the Query's time-out
  Bytes shortReply = ReadReply();
  shortReply.resize(kReadDataReplyLength - 1);
  engine.OnDatagram(kA, 47311, shortReply, kSecond / 2 + 10);  // too short: as if never sent
  Sends(engine, kSecond);  // time-out: no answer; the next poll is due
  Bytes untagged = ReadReply();
  untagged[7] = 0x08;
  engine.OnDatagram(kA, 47311, untagged, kSecond + 10);
  Sends(engine, 2 * kSecond);
  engine.SendFailed(0, 2 * kSecond);
  const UnitSnapshot& a = engine.Units()[0];
  EXPECT_EQ(a.polls[static_cast<std::size_t>(link::OutcomeKind::NoAnswer)], 1u);
  EXPECT_EQ(a.polls[static_cast<std::size_t>(link::OutcomeKind::UnknownMessage)], 1u);
  EXPECT_EQ(a.polls[static_cast<std::size_t>(link::OutcomeKind::CommunicationError)], 1u);
  EXPECT_EQ(a.polls[static_cast<std::size_t>(link::OutcomeKind::Ok)], 0u);
  EXPECT_FALSE(a.up);
  EXPECT_FALSE(a.demods);
  EXPECT_FALSE(a.info.deviceType);
  EXPECT_EQ(engine.DroppedByReason()[static_cast<std::size_t>(DropReason::Short)], 1u);
}

// Each demodulator gets its own window values (the Reed-Solomon count and the BER before
// Viterbi differ on every one), and a capture measures against the constellation received in the
// TPS, not the one programmed.
TEST(PollEngineTest, EveryDemodulatorHasItsOwnValuesAndReceivedConstellation) {
  test::ReadDataBuilder data;
  for (const int d : {1, 2, 4}) {
    data.Powered(d).Set(d, 6, 0x0F).Set(d, 7, 100);  // programmed 64QAM
    data.Set(d, 33, 0).Set(d, 34, static_cast<std::uint8_t>(10 * d));
    data.Set(d, 38, static_cast<std::uint8_t>(d));
  }
  data.Set(1, 4, 0x01);                  // received 16QAM
  data.Set(2, 4, 0x00).Set(2, 6, 0x0E);  // QPSK in the TPS bytes, but the decoder is not locked
  ExporterConfig config = TwoUnits();
  config.units.resize(1);
  PollEngine engine(config, 0);
  Sends(engine, 0);
  engine.OnDatagram(kA, 47311, QueryReply(), 10);
  Sends(engine, 10);
  EXPECT_EQ(engine.FactsForCapture(0, 1).mask, ConstellationMask::k64Qam);  // nothing read yet
  engine.OnDatagram(kA, 47311, Reply(data), 20);
  const auto& rows = *engine.Units()[0].demods;
  for (const int d : {1, 2, 4}) {
    const monitoring::LogRow& row = rows[static_cast<std::size_t>(d - 1)];
    EXPECT_EQ(row.rsCount, static_cast<std::uint32_t>(d)) << d;
    EXPECT_DOUBLE_EQ(row.berReedSolomon.value_or(0), d * 1e-7) << d;
    EXPECT_DOUBLE_EQ(row.berViterbi.value_or(0), ViterbiBer(static_cast<std::uint16_t>(10 * d)))
        << d;
  }
  EXPECT_EQ(engine.FactsForCapture(0, 1).mask, ConstellationMask::k16Qam);
  EXPECT_EQ(engine.FactsForCapture(0, 2).mask, ConstellationMask::k64Qam);
  EXPECT_FALSE(engine.FactsForCapture(0, 1).zentap);
}

// Unit a answers every read, b never: a is polled every second regardless, and the counters
// follow the monitoring rules (a reading covers up to the next, at most three intervals).
TEST(PollEngineTest, ASilentUnitNeverDelaysAnotherAndTheCountersAddUp) {
  PollEngine engine(TwoUnits(), 0);
  int reads = 0;
  for (std::int64_t t = 0; t <= 10 * kSecond; t += 1000) {
    for (const DueSend& s : engine.TakeDue(t)) {
      if (s.unit != 0) continue;
      if (s.command == Command::Query) {
        engine.OnDatagram(kA, 47311, QueryReply(), t);
      } else {
        ++reads;
        // Demodulator 1 loses lock in the sixth read.
        engine.OnDatagram(kA, 47311, ReadReply(reads == 6 ? 0x01 : 0x0F), t + 1000);
      }
    }
  }
  const UnitSnapshot& a = engine.Units()[0];
  const UnitSnapshot& b = engine.Units()[1];
  EXPECT_EQ(a.polls[0], 11u);
  EXPECT_EQ(b.polls[static_cast<std::size_t>(link::OutcomeKind::NoAnswer)], 10u);
  // Readings from 2 ms to 10.001 s.
  EXPECT_EQ(a.covered[0].monitoredMs, 9'999);
  EXPECT_EQ(a.covered[0].unavailableMs, 1'000);
  EXPECT_EQ(a.covered[1].unavailableMs, 9'999);  // standby
  EXPECT_EQ(b.covered[0].monitoredMs, b.covered[0].unavailableMs);
  // No answer at 1.5 s (Query and Read Data unanswered), then at 2 s to 10 s.
  EXPECT_EQ(b.covered[0].monitoredMs, 8'500);
}

// Unit a answers every poll from `from` to `to`; the lowest unavailable and monitored seconds
// of its demodulator 2 (in standby) seen after each poll.
std::pair<std::int64_t, std::int64_t> Answer(PollEngine& engine, std::int64_t from, std::int64_t to,
                                             std::int64_t& lastMonitoredMs) {
  std::int64_t lowestStep = INT64_MAX;
  for (std::int64_t t = from; t <= to; t += 1000) {
    for (const DueSend& s : engine.TakeDue(t)) {
      if (s.unit != 0) continue;
      engine.OnDatagram(kA, 47311, s.command == Command::Query ? QueryReply() : ReadReply(),
                        t + 1000);
      const std::int64_t monitored = engine.Units()[0].covered[1].monitoredMs;
      lowestStep = std::min(lowestStep, monitored - lastMonitoredMs);
      lastMonitoredMs = monitored;
    }
  }
  const monitoring::CoveredTime& c = engine.Units()[0].covered[1];
  EXPECT_EQ(c.unavailableMs, c.monitoredMs);
  return {lowestStep, c.monitoredMs};
}

// The seconds counters never go back across a reload: with the interval unchanged they go on as
// if there had been none; a new interval starts the coverage over from the next reading.
TEST(PollEngineTest, TheSecondsCountersCarryOnAcrossAReload) {
  for (const std::int64_t nextIntervalMs : {1000, 2000}) {
    PollEngine engine(TwoUnits(), 0);
    std::int64_t monitored = 0;
    Answer(engine, 0, 5 * kSecond, monitored);
    const std::int64_t before = monitored;
    ExporterConfig next = TwoUnits();
    next.pollIntervalMs = nextIntervalMs;
    engine.Reconfigure(next, 5 * kSecond + 500'000);
    const auto [lowestStep, after] = Answer(engine, 5 * kSecond + 500'000, 12 * kSecond, monitored);
    EXPECT_GE(lowestStep, 0) << nextIntervalMs;
    // The last reading before the reload came at 5.001 s, the first after it at 5.502 s, the
    // last at 11.501 s.
    EXPECT_EQ(after, before + (nextIntervalMs == 1000 ? 6'500 : 5'999)) << nextIntervalMs;
  }
}

TEST(PollEngineTest, AReloadKeepsTheStateOfUnchangedUnits) {
  PollEngine engine(TwoUnits(), 0);
  Sends(engine, 0);
  engine.OnDatagram(kA, 47311, QueryReply(), 10);
  Sends(engine, 10);
  engine.OnDatagram(kA, 47311, ReadReply(), 20);
  ExporterConfig next = TwoUnits();
  next.units[1].ipv4 = 0x7F000004;  // b moved: a new unit as far as counters go
  next.units.push_back(UnitConfig{"c", "127.0.0.5", 0x7F000005, 47311, 9, {}});
  engine.Reconfigure(next, 100);
  ASSERT_EQ(engine.Units().size(), 3u);
  EXPECT_TRUE(engine.Units()[0].up);
  EXPECT_EQ(engine.Units()[0].polls[0], 1u);
  EXPECT_EQ(engine.Units()[1].polls[static_cast<std::size_t>(link::OutcomeKind::NoAnswer)], 0u);
  engine.OnDatagram(kB, 47311, ReadReply(), 200);
  EXPECT_EQ(engine.DroppedDatagrams(), 1u);
}

}  // namespace
}  // namespace quadctl::exporter
