// One typed outcome per cycle: its kind, its payload, its status texts, handed over once when the
// cycle ends; a newer command supersedes a pending cycle whose leftover ticks hand nothing over.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "link_fakes.h"

namespace quadctl::link::testing {
namespace {

using Texts = std::vector<std::string>;

// A unit that answers every short command with an NQ-Net 7316, version 2.05, on Out 3, and
// acknowledges the programming commands.
std::vector<FakeLink::Reply> PromptUnit(const ByteVec& m) {
  // Commands whose bytes 6-7 are 0x09, 0x07 get the 1032-byte Read Data answer after 50 ms. Its
  // data is all zero and its presence bytes are the defaults, which later decode as all four
  // demodulators present.
  if (Code(m) == std::pair{0x09, 0x07}) return {{50, ReadDataAnswer({})}};
  // Every other command gets a 25-byte short answer after 20 ms. Version bytes 2 and 5 come back
  // as "2.05", and output mask 0x04 comes back as output 3.
  return {{20, ShortAnswer("NQ-Net", 7316, 2, 5, 0x04)}};
}

// Each test gets a fresh Bench, so `outcomes` starts empty and fills only through the listener
// that Bench registers on the controller.
struct Outcomes : ::testing::Test {
  Bench b;
  // Records a failure unless exactly one outcome has been handed over so far, then returns the
  // first one.
  const Outcome& Only() {
    EXPECT_EQ(b.outcomes.size(), 1u);
    return b.outcomes.front();
  }
};

TEST_F(Outcomes, QueryCarriesTheIdentificationShownInTheLabels) {
  b.link.unit = PromptUnit;
  b.controller.Query_Gomb();
  // The answer arrives at 20 ms, but the query cycle ends only on its 100 ms timer tick. Advancing
  // to 99 ms must therefore show nothing.
  b.Advance(99);
  EXPECT_TRUE(b.outcomes.empty()) << "handed over at the tick, not before";
  b.Advance(1);
  const Outcome& o = Only();
  EXPECT_EQ(o.cycle, CycleKind::Query);
  EXPECT_EQ(o.kind, OutcomeKind::Ok);
  // A successful query carries just the command's own text. Failures append further texts, as the
  // next test shows.
  EXPECT_EQ(o.statusTexts, (Texts{"Query Command to 127.0.0.9"}));
  ASSERT_TRUE(o.identification);
  EXPECT_EQ(o.identification->deviceType, 7316);
  // The labels are built by prefixing the outcome's fields, so whatever the outcome reports is
  // exactly what the operator saw.
  EXPECT_EQ("Type: " + o.identification->type, b.view.typeLabel);
  EXPECT_EQ("Name: " + o.identification->name, b.view.nameLabel);
  EXPECT_EQ("NQ-Net Controller:  " + o.identification->controllerVersion, b.view.controllerLabel);
  EXPECT_TRUE(o.identification->asiOutputs);
  // The output mask 0x04 from PromptUnit arrives as output 3.
  EXPECT_EQ(o.identification->output, std::optional<int>(3));
  // The cycle's timer may keep firing, yet no second outcome appears: each cycle hands over once.
  b.Advance(5000);
  EXPECT_EQ(b.outcomes.size(), 1u);
}

TEST_F(Outcomes, ShortExchangeFailuresAndTheirTexts) {
  // No `unit` is set, so sends succeed but nothing ever answers.
  b.controller.Query_Gomb();
  b.Advance(100);
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::NoAnswer);
  EXPECT_EQ(b.outcomes.back().statusTexts,
            (Texts{"Query Command to 127.0.0.9", "Device not found !"}));

  // Store waits 300 ms. Its texts begin with an empty entry before the failure lines.
  b.controller.Store_Selector_Gomb();
  b.Advance(300);
  EXPECT_EQ(b.outcomes.back().cycle, CycleKind::Store);
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::NoAnswer);
  EXPECT_EQ(b.outcomes.back().statusTexts,
            (Texts{"", "Device not found !", " Stored process aborted !"}));

  // With failSend the Send call returns false, and the cycle reports CommunicationError instead of
  // NoAnswer.
  b.link.failSend = true;
  b.controller.TSoff_gomb();
  b.Advance(300);
  EXPECT_EQ(b.outcomes.back().cycle, CycleKind::TsOff);
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::CommunicationError);
  EXPECT_EQ(FinalStatusText(b.outcomes.back()), kCommunicationError);

  b.link.failSend = false;
  // A header other than "NQ-Net" is answered in time but not recognised. It yields UnknownMessage
  // and no identification.
  b.link.unit = [](const ByteVec&) {
    return std::vector<FakeLink::Reply>{{20, ShortAnswer("XX-Net", 7316, 2, 5)}};
  };
  b.controller.Query_Gomb();
  b.Advance(100);
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::UnknownMessage);
  EXPECT_FALSE(b.outcomes.back().identification);
  // Four cycles give four outcomes; no leftover tick adds a fifth.
  EXPECT_EQ(b.outcomes.size(), 4u);
}

TEST_F(Outcomes, OutputEndsAtTheApplyTickWithTheSelection) {
  b.link.unit = PromptUnit;
  b.controller.Output_Selector(3);
  // At 100 ms the prepare step's tick only sends the apply step. The outcome waits for the apply
  // tick at 200 ms.
  b.Advance(100);
  EXPECT_TRUE(b.outcomes.empty()) << "the prepare step does not end the cycle";
  b.Advance(100);
  const Outcome& o = Only();
  EXPECT_EQ(o.cycle, CycleKind::Output);
  EXPECT_EQ(o.kind, OutcomeKind::Ok);
  // The outcome names the output as the operator counts it (3). The state stores the zero-based
  // index 2, as the general controls tests check.
  EXPECT_EQ(o.selectedOutput, std::optional<int>(3));
  EXPECT_EQ(o.statusTexts, (Texts{"", "Selected Output: 3"}));
  ASSERT_TRUE(o.identification);
  EXPECT_EQ(o.identification->controllerVersion, "2.05");

  b.controller.TSoff_gomb();
  b.Advance(300);
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::Ok);
  // FinalStatusText of an Ok outcome matches the last line the view shows.
  EXPECT_EQ(FinalStatusText(b.outcomes.back()), b.view.Status());
  b.controller.Store_Selector_Gomb();
  b.Advance(300);
  EXPECT_EQ(b.outcomes.back().statusTexts, (Texts{"", "Selector Position is stored"}));
}

TEST_F(Outcomes, ReadDecodesAllFourDemodulatorsWhateverTheirPanels) {
  b.link.unit = PromptUnit;
  // Demodulator 2 is in programming mode here; the read must still decode it.
  b.controller.Panel(2).programming_mode = true;  // its panel is left alone ...
  b.controller.ReadCommand();
  b.Advance(500);
  const Outcome& o = Only();
  EXPECT_EQ(o.cycle, CycleKind::Read);
  EXPECT_EQ(o.kind, OutcomeKind::Ok);
  EXPECT_EQ(o.statusTexts, (Texts{"Read Settings Command to 127.0.0.9"}));
  ASSERT_TRUE(o.read);
  // The default presence bytes of ReadDataAnswer decode to mask 0x0F, one bit per demodulator.
  EXPECT_EQ(o.read->presenceMask, 0x0F);
  for (const DemodStatus& s : o.read->demods) EXPECT_TRUE(s.present);  // ... but decoded

  // A sub-code of 0x01 instead of 0x07 makes the answer unrecognised, so no read payload is
  // attached.
  b.link.unit = [](const ByteVec&) {
    return std::vector<FakeLink::Reply>{{50, ReadDataAnswer({}, {0x45, 0x31, 1, 2, 3, 4}, 0x01)}};
  };
  b.controller.ReadCommand();
  b.Advance(500);
  EXPECT_EQ(b.outcomes.back().kind, OutcomeKind::UnknownMessage);
  EXPECT_FALSE(b.outcomes.back().read);
}

TEST_F(Outcomes, ProgrammingNamesItsDemodulatorsAndTheCommandsThatWentOut) {
  // Every command is acknowledged with the single byte 0x01 after 10 ms.
  b.link.unit = [](const ByteVec&) { return std::vector<FakeLink::Reply>{{10, {0x01}}}; };
  // Only panels in programming mode are reported, in demodulator order. Panel 3's zero power_tag
  // is the case that shows up as standby.
  b.controller.Panel(1).programming_mode = true;
  b.controller.Panel(1).SelectedSlot = 4;
  b.controller.Panel(3).programming_mode = true;
  b.controller.Panel(3).store_settings = false;
  b.controller.Panel(3).power_tag = 0;
  b.controller.Read_Programming_Gomb();
  b.Advance(2000);
  const Outcome& o = Only();
  EXPECT_EQ(o.cycle, CycleKind::Programming);
  EXPECT_EQ(o.kind, OutcomeKind::Ok);
  ASSERT_TRUE(o.programming);
  ASSERT_EQ(o.programming->demods.size(), 2u);
  EXPECT_EQ(o.programming->demods[0].demod, 1);
  EXPECT_EQ(o.programming->demods[0].slot, 4);
  EXPECT_FALSE(o.programming->demods[0].standby);
  EXPECT_EQ(o.programming->demods[1].demod, 3);
  EXPECT_FALSE(o.programming->demods[1].storeSettings);
  EXPECT_TRUE(o.programming->demods[1].standby);
  EXPECT_EQ(o.programming->commandsSent, (Texts{"Enable On", "Load Data", "Enable Off"}));

  // Only commands with code 0x05, 0x07 are acknowledged. The cycle stops at the first unanswered
  // step, so "Enable Off" never goes out.
  b.link.unit = [](const ByteVec& m) {
    std::vector<FakeLink::Reply> r;
    if (Code(m) == std::pair{0x05, 0x07}) r.push_back({10, {0x01}});
    return r;
  };
  b.controller.Read_Programming_Gomb();
  b.Advance(2000);
  ASSERT_EQ(b.outcomes.size(), 2u);
  EXPECT_EQ(b.outcomes[1].kind, OutcomeKind::NoAnswer);
  // The programming payload is attached even to a NoAnswer outcome, which is why it is
  // dereferenced without a check.
  EXPECT_EQ(b.outcomes[1].programming->commandsSent, (Texts{"Enable On", "Load Data"}));
  EXPECT_EQ(b.outcomes[1].statusTexts, (Texts{"", "Device not found !"}));
}

TEST_F(Outcomes, ResetEndsAtTheEndOfResetTick) {
  b.controller.Reset_Gomb();
  // The reset command leaves at 1000 ms and the end-of-reset tick comes at 6500 ms. Until that
  // tick no outcome exists.
  b.Advance(6499);
  EXPECT_TRUE(b.outcomes.empty());
  b.Advance(1);
  EXPECT_EQ(Only().kind, OutcomeKind::Ok);
  EXPECT_EQ(Only().statusTexts, (Texts{"Reset Command to 127.0.0.9", "End of Reset process."}));

  // A failed send does not shorten the reset. It still ends at 6500 ms, with CommunicationError
  // and three texts.
  b.link.failSend = true;
  b.controller.Reset_Gomb();
  b.Advance(6500);
  ASSERT_EQ(b.outcomes.size(), 2u);
  EXPECT_EQ(b.outcomes[1].kind, OutcomeKind::CommunicationError);
  EXPECT_EQ(b.outcomes[1].statusTexts.size(), 3u);
}

TEST_F(Outcomes, ANewerCommandSupersedesThePendingCycleExactlyOnce) {
  b.link.unit = PromptUnit;
  b.controller.Reset_Gomb();
  b.Advance(10);
  // Starting a query while the reset is pending hands the reset over at once as Superseded. It
  // carries only the texts it had gathered so far.
  b.controller.Query_Gomb();
  ASSERT_EQ(b.outcomes.size(), 1u) << "superseded right then";
  EXPECT_EQ(b.outcomes[0].cycle, CycleKind::Reset);
  EXPECT_EQ(b.outcomes[0].kind, OutcomeKind::Superseded);
  EXPECT_EQ(b.outcomes[0].statusTexts, (Texts{"Reset Command to 127.0.0.9"}));

  // This read arrives before the query's 100 ms tick, so the query is superseded in turn.
  b.controller.ReadCommand();  // before the query's tick
  b.Advance(7000);             // the query's and the reset's leftover ticks still come
  EXPECT_EQ(b.view.Status(), "End of Reset process.") << "visible as before";
  // The old cycles' ticks change the view but add no outcome: one each for Reset, Query and Read.
  ASSERT_EQ(b.outcomes.size(), 3u);
  EXPECT_EQ(b.outcomes[1].cycle, CycleKind::Query);
  EXPECT_EQ(b.outcomes[1].kind, OutcomeKind::Superseded);
  EXPECT_EQ(b.outcomes[2].cycle, CycleKind::Read);
  EXPECT_EQ(b.outcomes[2].statusTexts, (Texts{"Read Settings Command to 127.0.0.9"}))
      << "no leftover tick's text";
}

// One table names the kinds both ways, for JSON, the measurement log and its reader, events and
// metrics: the names are those files and scripts already hold, whatever the enumeration's order.
TEST(OutcomeNames, EveryKindHasItsNameAndReadsBack) {
  const std::pair<OutcomeKind, std::string_view> named[] = {
      {OutcomeKind::Ok, "ok"},
      {OutcomeKind::NoAnswer, "no_answer"},
      {OutcomeKind::UnknownMessage, "unknown_message"},
      {OutcomeKind::CommunicationError, "communication_error"},
      {OutcomeKind::Superseded, "superseded"},
      {OutcomeKind::NoSamples, "no_samples"},
      {OutcomeKind::ReceiverMissing, "receiver_missing"}};
  for (const auto& [kind, name] : named) {
    EXPECT_EQ(OutcomeName(kind), name);
    EXPECT_EQ(OutcomeOfName(name), kind);
    // IsReadOutcome must be true for exactly the kinds that compare at or below CommunicationError
    // in the enumeration.
    EXPECT_EQ(IsReadOutcome(kind), kind <= OutcomeKind::CommunicationError) << name;
  }
  // Names outside the table give an empty result, and matching is case-sensitive: "OK" is not
  // "ok".
  EXPECT_FALSE(OutcomeOfName("send_error"));
  EXPECT_FALSE(OutcomeOfName("OK"));
}

}  // namespace
}  // namespace quadctl::link::testing
