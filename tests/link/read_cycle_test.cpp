// The read command, its repetition, the hand-over to status decoding, newer commands.
#include <gtest/gtest.h>

#include <cstring>

#include "link_fakes.h"

namespace quadctl::link::testing {
namespace {

// A 1000-byte ReadData with demodulator 1 powered and locked on 474 MHz, named "CH A", and
// demodulator 2 in standby.
std::array<std::uint8_t, 1000> SampleReadData() {
  // Demodulator blocks are 250 bytes apart, as the write at 250 + 117 for demodulator 2 shows. The
  // test's assertions tie byte 6 to PresenceMask, 105 to Frequency, 109 to RasterSteps and 117 to
  // the power tag.
  std::array<std::uint8_t, 1000> data{};
  std::uint8_t* d1 = data.data();
  d1[6] = 0x0F;
  d1[28] = 200;
  d1[105] = 47;
  d1[109] = 24;
  d1[113] = 60;
  d1[117] = 1;
  d1[118] = 2;
  // The name field is 40 bytes, padded with spaces after "CH A".
  std::memset(d1 + 128, ' ', 40);
  std::memcpy(d1 + 128, "CH A", 4);
  data[250 + 117] = 0;  // demodulator 2 in standby
  return data;
}

// Matches the read command's code. The fixture's unit answers only messages that pass this.
bool IsReadData(const ByteVec& m) {
  return Code(m) == std::pair{0x09, 0x07};
}

// The first `answerLimit` read messages are answered 100 ms later. `answered` counts every read,
// answered or not, through the post-increment. With answerLimit 3, reads one to three are answered
// and the fourth is not.
struct ReadCycle : ::testing::Test {
  Bench b;
  int answered = 0;
  int answerLimit = 1000;
  // Built once per fixture. The unit lambda reads it through `this`, so a test that reassigns it
  // before sending changes what the unit returns.
  ByteVec answer = ReadDataAnswer(SampleReadData());
  void SetUp() override {
    b.link.unit = [this](const ByteVec& m) {
      std::vector<FakeLink::Reply> r;
      if (IsReadData(m) && answered++ < answerLimit) r.push_back({100, answer});
      return r;
    };
  }
  int ReadsSent() const {
    int n = 0;
    for (const auto& s : b.link.sent) n += IsReadData(s.bytes) ? 1 : 0;
    return n;
  }
};

// The reply arrives at 100 but is evaluated only at the 500 ms tick. Nothing is decoded at 499,
// and the main activity goes idle at 500.
TEST_F(ReadCycle, GoodReplyIsDecodedAtTheTickIntoPanelsAndSlotZero) {
  b.state().measuringDemod = 1;
  b.controller.Read_Programming_Gomb();
  EXPECT_EQ(b.view.Status(), "Read Settings Command to 127.0.0.9");
  EXPECT_EQ(b.view.mainActivity.back(), kActivityActive);
  b.Advance(499);
  EXPECT_TRUE(b.view.panelReports.empty()) << "a reply is judged only at its tick";
  EXPECT_EQ(b.view.mainActivity.back(), kActivityActive);
  b.Advance(1);
  EXPECT_EQ(b.view.mainActivity.back(), kActivityIdle);
  EXPECT_EQ(b.state().ReadData, SampleReadData());
  EXPECT_EQ(b.state().PresenceMask, 0x0F);
  // Four presence reports first, then one report per Read Only panel, in order 1..4.
  ASSERT_EQ(b.view.panelReports.size(), 8u);
  // i % 4 + 1 runs 1, 2, 3, 4, 1, 2, 3, 4, covering the presence reports and then the panel
  // reports.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b.view.panelReports[i].first, i % 4 + 1);
  const PanelReport& p1 = b.view.panelReports[4].second;
  EXPECT_EQ(p1.lockIndicator.caption, std::optional<std::string>("Locked-TPS"));
  EXPECT_EQ(b.controller.Panel(1).power_tag, 1);
  EXPECT_EQ(b.controller.Panel(2).power_tag, 0);
  EXPECT_EQ(b.records[0].slots[0].Frequency, 47);
  EXPECT_EQ(b.records[0].slots[0].RasterSteps, 24);
  ASSERT_EQ(b.view.measuringStatuses.size(), 1u);
  EXPECT_TRUE(b.view.measuringStatuses[0].berSample.has_value());
  EXPECT_FALSE(b.link.active);
}

// Panel 3 in Programming Mode is skipped, leaving seven reports. With this second ReadDataAnswer
// argument, the shown demodulator 4 is expected to get no BER sample and a "No Data!" lock
// caption.
TEST_F(ReadCycle, PanelsInProgrammingModeAreNotDecodedAndAbsentShownDemodGetsNoData) {
  b.controller.Panel(3).programming_mode = true;
  b.state().measuringDemod = 4;
  answer = ReadDataAnswer(SampleReadData(), {0x45, 0x31, 1, 2, 3, 0});
  b.controller.ReadCommand();
  b.Advance(500);
  ASSERT_EQ(b.view.panelReports.size(), 7u);
  EXPECT_EQ(b.view.panelReports[4].first, 1);
  EXPECT_EQ(b.view.panelReports[5].first, 2);
  EXPECT_EQ(b.view.panelReports[6].first, 4);
  ASSERT_EQ(b.view.measuringStatuses.size(), 1u);
  EXPECT_FALSE(b.view.measuringStatuses[0].berSample.has_value());
  EXPECT_EQ(b.view.measuringStatuses[0].lockPanel.caption, std::optional<std::string>("No Data!"));
}

// Tag 0x08 makes the reply unrecognised. The first repetition read goes out at 1000 and is judged
// at 1500, and ReadData keeps its 0x5A filler.
TEST_F(ReadCycle, WrongTagIsUnknownMessageAndKeepsReadData) {
  answer = ReadDataAnswer(SampleReadData(), {0x45, 0x31, 1, 2, 3, 4}, 0x08);
  b.state().ReadData.fill(0x5A);
  b.controller.Single_Continous(true);
  b.Advance(1500);
  EXPECT_EQ(b.view.Status(), "Unknown Message !");
  EXPECT_EQ(b.state().ReadData[0], 0x5A);
  EXPECT_TRUE(b.timers.IsActive(TimerId::Timer3)) << "repetition goes on";
  EXPECT_TRUE(b.view.panelReports.empty());
}

// Reads go out at 1000, 2000 and 3000 and are answered. The fourth, at 4000, is not, and its 4500
// tick ends the repetition. The eight activity entries are one set and one clear per tick.
TEST_F(ReadCycle, RepetitionReadsEverySecondUntilTheUnitStopsAnswering) {
  answerLimit = 3;
  b.controller.Single_Continous(true);
  EXPECT_EQ(b.view.monitoring.back(), true);
  b.Advance(3600);
  EXPECT_EQ(ReadsSent(), 3);
  EXPECT_NE(b.view.Status(), "Device not foud !");
  b.Advance(900);  // fourth read at 4000, unanswered, tick at 4500
  EXPECT_EQ(ReadsSent(), 4);
  EXPECT_EQ(b.view.Status(), "Device not foud !");
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
  EXPECT_FALSE(b.state().repetitionOn);
  EXPECT_EQ(b.view.monitoring.back(), false);
  EXPECT_EQ(b.view.measuringActivity.size(), 8u) << "four ticks light and four clear it";
  b.Advance(5000);
  EXPECT_EQ(ReadsSent(), 4);
}

// With this flag on, an unanswered read and a failed send each leave Timer3 running. The sequence
// is read 3 and read 4 unanswered, the send at 5000 failing, and the read at 6000 answered.
TEST_F(ReadCycle, WhileLoggedFailedReadsLeaveTheRepetitionRunning) {
  answerLimit = 2;
  b.state().repetitionOutlastsFailedReads = true;
  b.controller.Single_Continous(true);
  b.Advance(4600);  // reads at 1000..4000; the third and fourth are not answered
  EXPECT_EQ(ReadsSent(), 4);
  EXPECT_EQ(b.view.Status(), "Device not foud !");
  EXPECT_TRUE(b.state().repetitionOn);
  EXPECT_TRUE(b.timers.IsActive(TimerId::Timer3));
  EXPECT_EQ(b.view.monitoring.back(), true);
  b.link.failSend = true;
  b.Advance(1000);
  EXPECT_EQ(b.view.Status(), "Communication Error !     Check IP Address and cable !");
  EXPECT_TRUE(b.timers.IsActive(TimerId::Timer3));
  b.link.failSend = false;
  answerLimit = 1000;
  b.Advance(1000);
  EXPECT_EQ(ReadsSent(), 5) << "the send that failed is not counted";
  std::vector<OutcomeKind> kinds;
  for (const Outcome& o : b.outcomes) kinds.push_back(o.kind);
  EXPECT_EQ(kinds,
            (std::vector{OutcomeKind::Ok, OutcomeKind::Ok, OutcomeKind::NoAnswer,
                         OutcomeKind::NoAnswer, OutcomeKind::CommunicationError, OutcomeKind::Ok}));
  // Without the log the next failure ends the repetition as before.
  b.state().repetitionOutlastsFailedReads = false;
  // With answerLimit 0 no read is answered. The read at 7000 is judged at 7500, inside the 1000 ms
  // advanced from 6600, and that ends the repetition.
  answerLimit = 0;
  b.Advance(1000);
  EXPECT_FALSE(b.state().repetitionOn);
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
}

// The first repetition read waits one whole interval, at 3000 rather than 1000.
TEST_F(ReadCycle, RepetitionIntervalAndConstellationTicks) {
  b.controller.SetRepetitionInterval(3000);
  b.controller.Single_Continous(true);
  b.Advance(2999);
  EXPECT_EQ(ReadsSent(), 0);
  b.Advance(1);
  EXPECT_EQ(ReadsSent(), 1);
  // With Constellation measured and the receiver not bound, the 6000 tick is expected to send no
  // read and add one capture.
  b.state().measuredParameter = MeasuredParameter::Constellation;
  b.receiver.isBound = false;
  b.Advance(3000);
  EXPECT_EQ(ReadsSent(), 1);
  EXPECT_EQ(b.view.captures.size(), 1u);
}

// Changing the interval while in single mode starts nothing. The value only takes effect once
// continuous mode begins.
TEST_F(ReadCycle, NewIntervalInSingleStartsNoRepetition) {
  b.controller.SetRepetitionInterval(3000);
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
  b.Advance(10000);
  EXPECT_EQ(ReadsSent(), 0);
  b.controller.Single_Continous(true);
  EXPECT_EQ(b.timers.interval(TimerId::Timer3), 3000) << "the interval was kept for later";
}

// The first repetition tick, at 1000, fails to send, which stops both timers and closes the link
// in the same step.
TEST_F(ReadCycle, SendFailureStopsRepetitionAtOnce) {
  b.controller.Single_Continous(true);
  b.link.failSend = true;
  b.Advance(1000);
  EXPECT_EQ(b.view.Status(), "Communication Error !     Check IP Address and cable !");
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer2));
  EXPECT_FALSE(b.link.active);
}

// The second read, sent at 200, takes over. Its tick at 700 is the only evaluation, and no late
// tick from the first read adds reports afterwards.
TEST_F(ReadCycle, SecondReadTakesOverAndIsEvaluatedOnce) {
  b.controller.ReadCommand();
  b.Advance(200);
  b.controller.ReadCommand();  // the first answer (at 100) is overwritten by the new exchange
  b.Advance(499);
  EXPECT_TRUE(b.view.panelReports.empty());
  b.Advance(1);
  EXPECT_EQ(b.view.panelReports.size(), 8u);
  b.Advance(2000);
  EXPECT_EQ(b.view.panelReports.size(), 8u);
}

// Eight replies arrive at 10 to 17 ms. The buffer holds exactly kReplyBufferCapacity bytes, and
// ReadData comes from the first reply.
TEST_F(ReadCycle, RepliesInOneExchangeNeverOverrunTheBuffer) {
  b.link.unit = [](const ByteVec& m) {
    std::vector<FakeLink::Reply> r;
    if (IsReadData(m)) {
      for (int i = 0; i < 8; ++i) r.push_back({10 + i, ReadDataAnswer(SampleReadData())});
    }
    return r;
  };
  b.controller.ReadCommand();
  b.Advance(500);
  EXPECT_EQ(b.controller.reply().Bytes().size(), kReplyBufferCapacity);
  EXPECT_EQ(b.state().ReadData, SampleReadData()) << "only the first reply is read";
}

// Only the query code is answered, at 220. The query is judged at its own 300 ms tick, and the
// read's tick at 500 then finds nothing.
TEST_F(ReadCycle, QueryDuringReadTakesTheExchange) {
  b.link.unit = [](const ByteVec& m) {
    std::vector<FakeLink::Reply> r;
    if (Code(m) == std::pair{0, 0}) r.push_back({20, ShortAnswer("NQ-Net", 7316, 1, 2)});
    return r;
  };
  b.controller.ReadCommand();
  b.Advance(200);
  b.controller.Query_Gomb();
  b.Advance(100);
  EXPECT_EQ(b.view.typeLabel, "Type: NQ-7316  FTA");
  b.Advance(200);  // the read's own tick still comes and finds no answer
  EXPECT_EQ(b.view.Status(), "Device not foud !");
}

// With panels in Programming Mode, the button sends Enable On instead of a read. The checks cover
// the first byte of the 250-byte blocks for demodulators 1, 2 and 4.
TEST_F(ReadCycle, TwoPanelsInProgrammingModeStartProgramming) {
  b.controller.Panel(2).programming_mode = true;
  b.controller.Panel(4).programming_mode = true;
  b.controller.Panel(4).store_settings = false;
  b.controller.Read_Programming_Gomb();
  ASSERT_EQ(b.link.sent.size(), 1u);
  EXPECT_EQ(Code(b.link.sent[0].bytes), (std::pair{0x05, 0x07}));
  EXPECT_EQ(b.state().ProgramData[0], 2);
  EXPECT_EQ(b.state().ProgramData[250], 7);
  EXPECT_EQ(b.state().ProgramData[750], 5);
  int pgm = 0;
  // Sums the demodulator numbers of reports captioned "PGM", so 2 + 4 = 6 means exactly panels 2
  // and 4, each with empty memo lines.
  for (const auto& [d, r] : b.view.panelReports) {
    EXPECT_TRUE(r.memoLines && r.memoLines->empty());
    if (r.lockIndicator.caption == std::optional<std::string>("PGM")) pgm += d;
  }
  EXPECT_EQ(pgm, 6);
}

}  // namespace
}  // namespace quadctl::link::testing
