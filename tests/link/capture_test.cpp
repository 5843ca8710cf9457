// The constellation capture: start and stop messages, the polled reception and its failures.
#include <gtest/gtest.h>

#include "link_fakes.h"

namespace quadctl::link::testing {
namespace {

// Shown in the measuring comments and returned as status text when the receiver is unbound or its
// start fails.
constexpr const char* kCaptureError = "Communication Error !    Check IP Address and cable !";

// A 1460-byte sample datagram: marker, 100 sample pairs, closing marker, zero trailer.
ByteVec SampleDatagram() {
  ByteVec d(1460, 0);
  // Bytes 4 to 203 carry a pattern that repeats every 7 values from 0x10; all other bytes stay
  // zero.
  for (std::size_t i = 4; i < 4 + 200; ++i) d[i] = static_cast<std::uint8_t>(0x10 + i % 7);
  return d;
}

// Every test begins with demodulator 2 and the constellation parameter chosen, which a plain
// capture uses when no demodulator is asked for.
struct Capture : ::testing::Test {
  Bench b;
  void SetUp() override {
    b.state().measuringDemod = 2;
    b.state().measuredParameter = MeasuredParameter::Constellation;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind at position 0 matches only at the start, so this counts the receiver calls that begin
    // with prefix.
    for (const auto& c : b.receiver.calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(Capture, FullCaptureStopsAtTheRequestedBytesAndDecodes) {
  for (int i = 0; i < 40; ++i) b.receiver.datagrams.push_back(SampleDatagram());
  // Only 23 of the 40 queued datagrams are received: 23 × 1460 = 33580 bytes is the first total to
  // reach the requested count, so the stop follows and 17 stay queued.
  b.controller.MeasureOnce();
  b.FinishCapture();
  EXPECT_EQ(b.receiver.calls.front(), "start 0 59925 2000 1000 2000");
  EXPECT_EQ(Count("receive 2000 0"), 23);
  EXPECT_EQ(b.receiver.calls.back(), "stop");
  EXPECT_EQ(b.controller.captureBytes().size(), 23u * 1460u);
  ASSERT_EQ(b.view.captures.size(), 1u);
  EXPECT_EQ(b.view.captures[0].first, 33580u);
  EXPECT_GT(b.view.captures[0].second, 0u);
  ASSERT_EQ(b.link.sent.size(), 2u);
  const ByteVec& start = b.link.sent[0].bytes;
  ASSERT_EQ(start.size(), 25u);
  EXPECT_EQ(ByteVec(start.end() - 4, start.end()), (ByteVec{0xEA, 0x15, 0x02, 0x00}));
  const ByteVec& stop = b.link.sent[1].bytes;
  EXPECT_EQ(Code(stop), (std::pair{0x01, 0x00}));
  EXPECT_EQ(stop[21], 0xEA);
  EXPECT_EQ(stop[22], 0x15);
  EXPECT_TRUE(b.view.measuringComments.empty());
  EXPECT_FALSE(b.link.active);
}

// A program asks for demodulator 3 while the measuring window shows 2; and the outcome names the
// demodulator the samples came from even when the window switches during the capture.
TEST_F(Capture, CaptureDemodRequestLeavesTheMeasuringWindowsDemodulator) {
  for (int i = 0; i < 40; ++i) b.receiver.datagrams.push_back(SampleDatagram());
  // CaptureDemod(3) leaves measuringDemod alone; switching the window to 4 mid-capture changes
  // neither the start message's demodulator nor the outcome.
  b.controller.CaptureDemod(3);
  b.state().measuringDemod = 4;
  b.FinishCapture();
  ASSERT_EQ(b.link.sent.size(), 2u);
  EXPECT_EQ(b.link.sent[0].bytes.back(), 0x00);
  EXPECT_EQ(b.link.sent[0].bytes[b.link.sent[0].bytes.size() - 2], 0x03);
  ASSERT_EQ(b.outcomes.size(), 1u);
  ASSERT_TRUE(b.outcomes[0].capture.has_value());
  EXPECT_EQ(b.outcomes[0].capture->demod, 3);
  EXPECT_EQ(b.state().measuringDemod, 4);
}

TEST_F(Capture, LibraryMissingStillSendsTheStopMessage) {
  // An unbound receiver is never called, yet start and stop are both sent and the view gets an
  // empty (0, 0) capture.
  b.receiver.isBound = false;
  b.controller.CaptureConstellation();
  EXPECT_TRUE(b.receiver.calls.empty());
  EXPECT_EQ(b.view.measuringComments, (std::vector<std::string>{kCaptureError}));
  ASSERT_EQ(b.link.sent.size(), 2u);
  EXPECT_EQ(Code(b.link.sent[1].bytes), (std::pair{0x01, 0x00}));
  EXPECT_EQ(b.view.captures, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}}));
}

TEST_F(Capture, ReceptionEndsOnSilenceTimeLimitOrFailedStart) {
  b.receiver.datagrams = {SampleDatagram(), SampleDatagram()};
  b.controller.CaptureConstellation();
  b.FinishCapture();
  EXPECT_EQ(b.controller.captureBytes().size(), 2920u);
  EXPECT_EQ(b.Now(), kCapturePollMs + 1000) << "1000 ms of silence after the last datagram";
  EXPECT_TRUE(b.view.measuringComments.empty());

  b.receiver.calls.clear();
  // With whenEmpty at -1 and nothing queued, the reception gathers no bytes but still closes with
  // stop.
  b.receiver.whenEmpty = -1;
  b.controller.CaptureConstellation();
  b.FinishCapture();
  EXPECT_EQ(b.controller.captureBytes().size(), 0u);
  EXPECT_EQ(b.receiver.calls.back(), "stop");

  b.receiver.calls.clear();
  // A nonzero start result skips every receive; at two messages per capture, the three captures so
  // far make six.
  b.receiver.startResult = 98;
  b.receiver.datagrams = {SampleDatagram()};
  b.controller.CaptureConstellation();
  EXPECT_EQ(Count("receive"), 0);
  EXPECT_EQ(b.view.measuringComments, (std::vector<std::string>{kCaptureError}));
  EXPECT_EQ(b.link.sent.size(), 6u) << "every capture sends its stop message";
}

TEST_F(Capture, OversizedDatagramsAreCutAndZentapUsesItsMessages) {
  b.receiver.datagrams = {ByteVec(5000, 0x11)};
  // With DeviceType 7402 the Zentap messages are used: a 54-byte start and a 26-byte stop ending
  // in demodulator 3, while the 5000-byte datagram is cut to 2000.
  b.state().DeviceType = 7402;
  b.state().measuringDemod = 3;
  b.controller.CaptureConstellation();
  b.FinishCapture();
  EXPECT_EQ(b.controller.captureBytes().size(), 2000u);
  ASSERT_EQ(b.link.sent.size(), 2u);
  EXPECT_EQ(b.link.sent[0].bytes.size(), 54u);
  EXPECT_EQ(b.link.sent[0].bytes[22], '0');
  EXPECT_EQ(b.link.sent[1].bytes.size(), 26u);
  EXPECT_EQ(b.link.sent[1].bytes.back(), 3);
}

TEST_F(Capture, UnsentStartMessageIsReportedAndTheCaptureGoesOn) {
  // A failed send is reported but does not end the capture; the stop's failure adds the second
  // comment.
  b.link.failSend = true;
  b.receiver.datagrams = {SampleDatagram()};
  b.controller.CaptureConstellation();
  b.FinishCapture();
  EXPECT_EQ(b.controller.captureBytes().size(), 1460u);
  EXPECT_EQ(b.view.measuringComments.size(), 2u) << "start and stop both failed";
  EXPECT_FALSE(b.link.active);
}

TEST_F(Capture, StepsOnTicksThatNeverWait) {
  b.controller.CaptureConstellation();
  EXPECT_TRUE(b.controller.captureRunning()) << "the call returns at once";
  EXPECT_EQ(b.view.capturesStarted, 1);
  EXPECT_EQ(b.link.sent.size(), 1u) << "the start message only";
  EXPECT_EQ(Count("receive"), 0);

  // Nothing is received before the first tick at kCapturePollMs.
  b.Advance(kCapturePollMs);
  EXPECT_EQ(b.receiver.calls.back(), "receive 2000 0");
  for (int i = 0; i < 10; ++i) b.receiver.datagrams.push_back(SampleDatagram());
  b.Advance(900);  // silence ends 1000 ms after the last datagram, not after the first poll
  b.receiver.datagrams.push_back(SampleDatagram());
  b.Advance(kCapturePollMs);
  EXPECT_EQ(b.controller.captureBytes().size(), 11u * 1460u);
  // 999 ms after the eleventh datagram the silence has not elapsed; the next tick passes 1000 ms,
  // ends the capture with stop and leaves the CaptureTick timer inactive.
  b.Advance(999);
  EXPECT_TRUE(b.controller.captureRunning());
  b.Advance(kCapturePollMs);
  EXPECT_FALSE(b.controller.captureRunning());
  EXPECT_EQ(b.receiver.calls.back(), "stop");
  EXPECT_EQ(b.link.sent.size(), 2u);
  EXPECT_FALSE(b.timers.IsActive(TimerId::CaptureTick));

  ASSERT_EQ(b.outcomes.size(), 1u);
  EXPECT_EQ(b.outcomes[0].cycle, CycleKind::Capture);
  EXPECT_EQ(b.outcomes[0].kind, OutcomeKind::Ok);
  ASSERT_TRUE(b.outcomes[0].capture);
  EXPECT_EQ(b.outcomes[0].capture->demod, 2);
  EXPECT_EQ(b.outcomes[0].capture->bytes, 11u * 1460u);
  EXPECT_EQ(b.outcomes[0].capture->decoded.samples.size(), b.view.captures[0].second);
}

TEST_F(Capture, NoSecondCaptureWhileOneRuns) {
  // In continuous mode, further requests and a Timer3 tick while a capture runs start nothing: one
  // start, one stop, one outcome.
  b.controller.Single_Continous(true);
  b.controller.CaptureConstellation();
  b.controller.MeasureOnce();
  b.controller.CaptureConstellation();
  b.Advance(1000);  // a Timer3 tick on the way
  EXPECT_EQ(Count("start"), 1);
  EXPECT_EQ(b.view.capturesStarted, 1);
  b.FinishCapture();
  EXPECT_EQ(b.link.sent.size(), 2u);
  EXPECT_EQ(b.outcomes.size(), 1u);
}

TEST_F(Capture, CancelStopsTheStreamAndHandsTheOutcomeOver) {
  b.receiver.datagrams = {SampleDatagram()};
  b.controller.CaptureConstellation();
  b.Advance(kCapturePollMs);
  // Cancelling sends the stop, shows the 1460 bytes gathered and reports Superseded; a second
  // cancel and later ticks add no message or outcome.
  b.controller.CancelCapture();
  EXPECT_FALSE(b.controller.captureRunning());
  EXPECT_EQ(b.receiver.calls.back(), "stop");
  ASSERT_EQ(b.link.sent.size(), 2u);
  EXPECT_EQ(Code(b.link.sent[1].bytes), (std::pair{0x01, 0x00}));
  ASSERT_EQ(b.view.captures.size(), 1u) << "what was gathered is shown";
  EXPECT_EQ(b.view.captures[0].first, 1460u);
  ASSERT_EQ(b.outcomes.size(), 1u);
  EXPECT_EQ(b.outcomes[0].kind, OutcomeKind::Superseded);
  b.controller.CancelCapture();
  b.Advance(3000);
  EXPECT_EQ(b.outcomes.size(), 1u);
  EXPECT_EQ(b.link.sent.size(), 2u);

  // A command while a capture runs ends the capture first, stop message included.
  b.controller.CaptureConstellation();
  // The query first ends the running capture, so its stop is the fourth message and the query's
  // own message the fifth.
  b.controller.Query_Gomb();
  ASSERT_EQ(b.outcomes.size(), 2u);
  EXPECT_EQ(b.outcomes[1].kind, OutcomeKind::Superseded);
  ASSERT_EQ(b.link.sent.size(), 5u);
  EXPECT_EQ(Code(b.link.sent[3].bytes), (std::pair{0x01, 0x00}));
  EXPECT_EQ(Code(b.link.sent[4].bytes), (std::pair{0x00, 0x00}));
}

TEST_F(Capture, EmptyOrImpossibleCapturesAreFailures) {
  b.controller.CaptureConstellation();
  b.FinishCapture();
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::NoSamples);
  EXPECT_TRUE(b.outcomes.back().statusTexts.empty());
  EXPECT_EQ(b.view.captures.back(), (std::pair<std::size_t, std::size_t>{0, 0}));

  b.receiver.isBound = false;
  // With the receiver unbound, the outcome is ReceiverMissing, with no capture record and the
  // error text as status.
  b.controller.CaptureConstellation();
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::ReceiverMissing);
  EXPECT_FALSE(b.outcomes.back().capture);
  EXPECT_EQ(b.outcomes.back().statusTexts, (std::vector<std::string>{kCaptureError}));

  b.receiver.isBound = true;
  b.link.failSend = true;
  b.receiver.datagrams = {SampleDatagram()};
  // A failed send makes the outcome CommunicationError while the 1460 gathered bytes are still
  // reported.
  b.controller.CaptureConstellation();
  b.FinishCapture();
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::CommunicationError);
  EXPECT_EQ(b.outcomes.back().capture->bytes, 1460u);
  EXPECT_EQ(b.outcomes.size(), 3u);
}

}  // namespace
}  // namespace quadctl::link::testing
