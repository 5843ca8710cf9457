#include "poll_engine.h"

#include <gtest/gtest.h>

#include "link/protocol.h"
#include "status/status_block_builder.h"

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

// Demodulators 1, 2 and 4 answer; 1 locked, 2 in standby.
Bytes ReadReply(std::uint8_t lockFlags = 0x0F) {
  test::ReadDataBuilder data;
  data.Powered(1).Set(1, 6, lockFlags).Set(1, 7, 100);
  data.Powered(4);
  Bytes reply(kReadDataReplyLength, 0);
  std::copy_n("NQ-Net", 6, reply.begin());
  reply[6] = 0x09;
  reply[7] = 0x07;
  const std::uint8_t presence[] = {'E', '1', 1, 2, 0, 4};
  std::copy(std::begin(presence), std::end(presence), reply.begin() + 8);
  std::copy(data.bytes().begin(), data.bytes().end(), reply.begin() + kReadDataPayloadOffset);
  return reply;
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
  EXPECT_EQ(engine.Units()[0].polls[static_cast<std::size_t>(PollOutcome::NoAnswer)], 1u);
  EXPECT_EQ(Sends(engine, kSecond), (Due{{1, Command::ReadData}, {0, Command::ReadData}}));
}

TEST(PollEngineTest, RepliesCountOnlyFromTheirUnitsSource) {
  PollEngine engine(TwoUnits(), 0);
  Sends(engine, 0);
  Bytes streamAck = QueryReply();  // a capture's stream acknowledged while a Query is pending
  streamAck[6] = kStopTsCode[0];
  engine.OnDatagram(kA, 47311, streamAck, 500);
  EXPECT_EQ(Sends(engine, 500), Due{});
  engine.OnDatagram(kA, 47311, QueryReply(), 1000);
  Sends(engine, 1000);                              // a: Read Data
  engine.OnDatagram(kB, 47311, ReadReply(), 2000);  // b has nothing pending
  engine.OnDatagram(kA, 47312, ReadReply(), 2000);  // a's address, another port
  engine.OnDatagram(0x7F000009, 47311, ReadReply(), 2000);
  engine.OnDatagram(kA, 47311, BuildReadData(), 2000);  // our own command looped back
  EXPECT_EQ(engine.DroppedDatagrams(), 5u);
  EXPECT_FALSE(engine.Units()[0].up);
  engine.OnDatagram(kA, 47311, ReadReply(), 3000);
  // Read in a later batch, a reply that arrived after its time stays late.
  Sends(engine, kSecond);
  engine.OnDatagram(kA, 47311, ReadReply(), kSecond + kReplyTimeoutUs + 1);
  EXPECT_EQ(engine.DroppedDatagrams(), 6u);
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
  EXPECT_EQ(a.polls[static_cast<std::size_t>(PollOutcome::NoAnswer)], 1u);
  EXPECT_EQ(a.polls[static_cast<std::size_t>(PollOutcome::UnknownMessage)], 1u);
  EXPECT_EQ(a.polls[static_cast<std::size_t>(PollOutcome::SendError)], 1u);
  EXPECT_EQ(a.polls[static_cast<std::size_t>(PollOutcome::Ok)], 0u);
  EXPECT_FALSE(a.up);
  EXPECT_FALSE(a.demods);
  EXPECT_FALSE(a.info.deviceType);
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
  EXPECT_EQ(b.polls[static_cast<std::size_t>(PollOutcome::NoAnswer)], 10u);
  // Readings from 2 ms to 10.001 s.
  EXPECT_EQ(a.covered[0].monitoredMs, 9'999);
  EXPECT_EQ(a.covered[0].unavailableMs, 1'000);
  EXPECT_EQ(a.covered[1].unavailableMs, 9'999);  // standby
  EXPECT_EQ(b.covered[0].monitoredMs, b.covered[0].unavailableMs);
  // No answer at 1.5 s (Query and Read Data unanswered), then at 2 s to 10 s.
  EXPECT_EQ(b.covered[0].monitoredMs, 8'500);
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
  EXPECT_EQ(engine.Units()[1].polls[static_cast<std::size_t>(PollOutcome::NoAnswer)], 0u);
  engine.OnDatagram(kB, 47311, ReadReply(), 200);
  EXPECT_EQ(engine.DroppedDatagrams(), 1u);
}

}  // namespace
}  // namespace quadctl::exporter
