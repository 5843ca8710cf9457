// The Enable On, Load Data, Enable Off handshake and its failure ends.
#include <gtest/gtest.h>

#include "link_fakes.h"

namespace quadctl::link::testing {
namespace {

// The three steps' command codes as Code() returns them. They serve as keys into ackDelay and as
// the expected entries of Timeline().
constexpr std::pair<int, int> kEnableOn{0x05, 0x07};
constexpr std::pair<int, int> kLoadData{0x08, 0x07};
constexpr std::pair<int, int> kEnableOff{0x04, 0x07};

struct ProgrammingCycle : ::testing::Test {
  Bench b;
  std::map<std::pair<int, int>, int> ackDelay;  // command -> delay; missing = never acked

  // Demodulators 1 and 3 start in Programming Mode, which is why a successful cycle is expected to
  // colour exactly {1, 3}.
  void SetUp() override {
    b.controller.Panel(1).programming_mode = true;
    b.controller.Panel(3).programming_mode = true;
    // The fake unit answers a message only if its code is in ackDelay, with one reply {0x01} after
    // that delay. Any other message gets no reply, which models a step that is never acknowledged.
    b.link.unit = [this](const ByteVec& m) {
      std::vector<FakeLink::Reply> r;
      if (auto it = ackDelay.find(Code(m)); it != ackDelay.end()) r.push_back({it->second, {0x01}});
      return r;
    };
  }
  // Pairs each sent message's send time with its code, in send order. Failed sends are not in
  // `link.sent` and so never appear.
  std::vector<std::pair<long long, std::pair<int, int>>> Timeline() const {
    std::vector<std::pair<long long, std::pair<int, int>>> t;
    for (const auto& s : b.link.sent) t.emplace_back(s.at, Code(s.bytes));
    return t;
  }
  // Collects the demodulator of each panel report whose lock indicator has kProgrammedColour, in
  // report order. A demodulator reported twice would be listed twice.
  std::vector<int> SuccessColoured() const {
    std::vector<int> demods;
    for (const auto& [d, r] : b.view.panelReports) {
      if (r.lockIndicator.colour == std::optional<Rgb>(kProgrammedColour)) demods.push_back(d);
    }
    return demods;
  }
};

// With instant acknowledgements the steps go out 50 ms apart, at 0, 50 and 100. Success shows at
// 150, 50 ms after Enable Off.
TEST_F(ProgrammingCycle, PromptUnitGivesTheFullTimeline) {
  ackDelay = {{kEnableOn, 0}, {kLoadData, 0}, {kEnableOff, 0}};
  b.controller.Read_Programming_Gomb();
  b.Advance(149);
  const decltype(Timeline()) expected = {{0, kEnableOn}, {50, kLoadData}, {100, kEnableOff}};
  EXPECT_EQ(Timeline(), expected);
  // The Load Data message is 1042 bytes, and the next line expects ProgramData to be copied into
  // it from offset 42.
  ASSERT_EQ(b.link.sent[1].bytes.size(), 1042u);
  EXPECT_TRUE(std::equal(b.state().ProgramData.begin(), b.state().ProgramData.end(),
                         b.link.sent[1].bytes.begin() + 42));
  EXPECT_TRUE(SuccessColoured().empty());
  // This step reaches 150 ms. One millisecond earlier nothing was coloured, which pins the success
  // tick exactly.
  b.Advance(1);
  EXPECT_EQ(SuccessColoured(), (std::vector<int>{1, 3}));
  EXPECT_EQ(b.view.Status(), "");
  EXPECT_FALSE(b.link.active);
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer2));
}

// A program asks for slots; it does not set the panels. They are in Read Only again once it has
// the outcome, and the panels it did not name keep their mode.
TEST_F(ProgrammingCycle, ProgramSlotsRequestSendsTheNamedSlotsAndLeavesReadOnlyBehind) {
  // Panel 1 is taken out of Programming Mode, so only the requested demodulator 2 and the already
  // set demodulator 3 take part.
  ackDelay = {{kEnableOn, 0}, {kLoadData, 0}, {kEnableOff, 0}};
  b.controller.Panel(1).programming_mode = false;
  bool modeSeenByListener = false;
  // Captures panel 2's mode at the moment the outcome is delivered. Afterwards it is compared with
  // the mode once the cycle is over.
  b.controller.AddOutcomeListener(
      [&](const Outcome&) { modeSeenByListener = b.controller.Panel(2).programming_mode; });
  const SlotRequest requests[] = {
      {.demod = 2, .slot = 7, .store = false, .standby = true, .content = std::nullopt}};
  b.controller.ProgramSlots(requests);
  b.Advance(200);
  ASSERT_EQ(b.outcomes.size(), 1u);
  const Outcome& o = b.outcomes[0];
  EXPECT_EQ(o.kind, OutcomeKind::Ok);
  ASSERT_EQ(o.programming->demods.size(), 2u) << "demodulator 3 was in Programming Mode already";
  EXPECT_EQ(o.programming->demods[0].demod, 2);
  EXPECT_EQ(o.programming->demods[0].slot, 7);
  EXPECT_FALSE(o.programming->demods[0].storeSettings);
  EXPECT_TRUE(o.programming->demods[0].standby);
  // `records` is indexed from zero, as the read test's records[0] holds demodulator 1. So this is
  // demodulator 2, slot 7, where standby = true shows as PowerOn 0.
  EXPECT_EQ(b.records[1].slots[7].PowerOn, 0);
  EXPECT_TRUE(modeSeenByListener) << "the listeners see the cycle as it ran";
  EXPECT_FALSE(b.controller.Panel(2).programming_mode);
  EXPECT_TRUE(b.controller.Panel(3).programming_mode);
}

// Enable On is acknowledged at 10 and Load Data still goes out at 50. Load Data is acknowledged at
// 50 + 700 = 750, and Enable Off follows 50 ms later, at 800.
TEST_F(ProgrammingCycle, LoadDataAcknowledgedLateStillWaitsFiftyMs) {
  ackDelay = {{kEnableOn, 10}, {kLoadData, 700}, {kEnableOff, 10}};
  b.controller.StartProgramming();
  b.Advance(2000);
  const decltype(Timeline()) expected = {{0, kEnableOn}, {50, kLoadData}, {800, kEnableOff}};
  EXPECT_EQ(Timeline(), expected);
  EXPECT_EQ(SuccessColoured(), (std::vector<int>{1, 3}));
}

// Enable On must be acknowledged within 50 ms. An acknowledgement at 60 comes after the failure at
// 50, which also switches the repetition off.
TEST_F(ProgrammingCycle, EnableOnAcknowledgedTooLate) {
  ackDelay = {{kEnableOn, 60}};
  b.controller.Single_Continous(true);
  b.controller.StartProgramming();
  b.Advance(50);
  EXPECT_EQ(b.view.Status(), "Device not foud !");
  EXPECT_FALSE(b.state().repetitionOn);
  b.Advance(2000);
  EXPECT_EQ(Timeline().size(), 1u) << "the late acknowledgement reaches a closed socket";
}

// Load Data goes out at 50 and is given 1000 ms, so at 1049 the cycle is still waiting and at 1050
// it fails.
TEST_F(ProgrammingCycle, LoadDataNeverAcknowledged) {
  ackDelay = {{kEnableOn, 5}};
  b.state().repetitionOn = true;
  b.controller.StartProgramming();
  b.Advance(1049);
  EXPECT_NE(b.view.Status(), "Device not found !");
  b.Advance(1);
  EXPECT_EQ(b.view.Status(), "Device not found !");
  EXPECT_TRUE(SuccessColoured().empty());
  EXPECT_FALSE(b.link.active);
  EXPECT_TRUE(b.state().repetitionOn) << "this failure leaves the monitoring mode alone";
}

// Enable On is acknowledged at 5 and Load Data, sent at 50, at 55, so Enable Off leaves at 105.
// Its 50 ms window ends at 155, one millisecond after the check of an empty status.
TEST_F(ProgrammingCycle, EnableOffNeverAcknowledged) {
  ackDelay = {{kEnableOn, 5}, {kLoadData, 5}};
  b.state().repetitionOn = true;
  b.controller.StartProgramming();
  b.Advance(154);
  EXPECT_EQ(b.view.Status(), "");
  b.Advance(1);
  EXPECT_EQ(b.view.Status(), "Device not found !");
  EXPECT_FALSE(b.state().repetitionOn);
  EXPECT_TRUE(SuccessColoured().empty());
}

// An empty payload answered after 1 ms is still accepted. The chain runs 0, 51, 101, 102, and
// success comes at 151.
TEST_F(ProgrammingCycle, AnyDatagramCountsAsAcknowledgement) {
  b.link.unit = [](const ByteVec&) { return std::vector<FakeLink::Reply>{{1, {}}}; };
  b.controller.StartProgramming();
  b.Advance(151);
  EXPECT_EQ(SuccessColoured(), (std::vector<int>{1, 3}));
}

// A fresh Bench for each case, because the fixture's bench has already been set up. `failIf` makes
// only the send of that one code fail.
TEST_F(ProgrammingCycle, FailedLaterSendEndsTheCycleOnce) {
  for (const auto& failing : {kLoadData, kEnableOff}) {
    Bench bench;
    bench.link.unit = [](const ByteVec&) { return std::vector<FakeLink::Reply>{{1, {0}}}; };
    bench.link.failIf = [failing](const ByteVec& m) { return Code(m) == failing; };
    bench.controller.Single_Continous(true);
    bench.controller.StartProgramming();
    bench.Advance(5000);
    int errors = 0;
    for (const auto& [at, text] : bench.view.statusLines) errors += text == "Communication Error";
    EXPECT_EQ(errors, 1) << "no retry at every tick";
    EXPECT_FALSE(bench.timers.IsActive(TimerId::Timer2));
    EXPECT_FALSE(bench.link.active);
    EXPECT_FALSE(bench.state().repetitionOn);
    // A failed send is not recorded, so failing Load Data leaves only Enable On in `sent`, and
    // failing Enable Off leaves two messages.
    EXPECT_EQ(bench.link.sent.size(), failing == kLoadData ? 1u : 2u);
  }
}

// The first send itself fails, so the error is shown at once and Timer2 is never started.
TEST_F(ProgrammingCycle, EnableOnNotSentAndReadTakingOver) {
  b.link.failSend = true;
  b.controller.StartProgramming();
  EXPECT_EQ(b.view.Status(), "Communication Error !     Check IP Address and cable !");
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer2));

  // A read started while Enable On waits ends the programming cycle without a message.
  b.link.failSend = false;
  b.controller.StartProgramming();
  // ackDelay is empty here, so Enable On is never answered. The read sent at 20 replaces the cycle
  // before its 50 ms window ends, and the status at 50 shows the read instead of a programming
  // failure.
  b.Advance(20);
  b.controller.ReadCommand();
  b.Advance(30);
  EXPECT_EQ(b.view.Status(), "Read Settings Command to 127.0.0.9");
  b.Advance(1000);
  // The last message sent is the read's code, so programming sent nothing after Enable On. The
  // "not foud" text is the read's own no-answer message.
  EXPECT_EQ(Timeline().back().second, (std::pair{0x09, 0x07}));
  EXPECT_EQ(b.view.Status(), "Device not foud !");
  EXPECT_TRUE(SuccessColoured().empty());
}

}  // namespace
}  // namespace quadctl::link::testing
