// Each fault flag spoils exactly what it names, so the controller's failure paths can be driven.
#include <gtest/gtest.h>

#include "config/program_encoder.h"
#include "faults.h"
#include "protocol/messages.h"
#include "unit_harness.h"

namespace unitsim::testing {
namespace {

using Bytes = std::vector<uint8_t>;

UnitConfig WithFaults(const std::function<std::string(FaultSet&)>& add) {
  UnitConfig config;
  EXPECT_EQ(add(config.faults), "");
  return config;
}

TEST(UnitFaults, DropSilencesOnlyTheNamedCommands) {
  UnitHarness h(WithFaults([](FaultSet& f) { return AddDrop(f, "query,store"); }));
  EXPECT_TRUE(h.Send(quadctl::BuildQuery()).empty());
  EXPECT_TRUE(h.Send(quadctl::BuildStoreSelector()).empty());
  EXPECT_EQ(h.Send(quadctl::BuildReadData()).size(), 1u);
}

TEST(UnitFaults, NoLoadAckStillProgramsButAcknowledgesOnlyEnableOnAndOff) {
  UnitHarness h(WithFaults([](FaultSet& f) { return AddDrop(f, "load"); }));
  quadctl::ConfigRecords records{};
  records[0].slots[0].Frequency = 12;
  quadctl::PanelFactsSet panels{};
  panels[0].programming_mode = true;
  EXPECT_EQ(h.Send(quadctl::BuildEnableOn()).size(), 1u);
  EXPECT_TRUE(
      h.Send(quadctl::BuildLoadData(quadctl::EncodeProgramData(records, panels, 1.0))).empty());
  EXPECT_EQ(h.Send(quadctl::BuildEnableOff()).size(), 1u);
  EXPECT_EQ(h.unit.Demod(1).block[105], 12);
}

TEST(UnitFaults, DelayHoldsTheReplyBackByExactlyTheGivenTime) {
  UnitHarness h(WithFaults([](FaultSet& f) { return AddDelay(f, "query:150"); }));
  EXPECT_TRUE(h.Send(quadctl::BuildQuery()).empty());
  EXPECT_EQ(h.unit.NextDueMs(), std::optional<int64_t>(150));
  EXPECT_TRUE(h.Advance(149).empty());
  EXPECT_EQ(h.Advance(1).size(), 1u);
  EXPECT_EQ(h.Send(quadctl::BuildReadData()).size(), 1u) << "other commands are not delayed";
}

TEST(UnitFaults, ShortRepliesFallJustBelowWhatTheControllerStores) {
  UnitHarness h(WithFaults([](FaultSet& f) { return AddShort(f, "query,read"); }));
  EXPECT_EQ(h.Ask(quadctl::BuildQuery()).size(), 24u);
  EXPECT_EQ(h.Ask(quadctl::BuildReadData()).size(), 1031u);

  UnitHarness explicit_length(WithFaults([](FaultSet& f) { return AddShort(f, "all:3"); }));
  EXPECT_EQ(explicit_length.Ask(quadctl::BuildQuery()).size(), 3u);
  EXPECT_EQ(explicit_length.Ask(quadctl::BuildReadData()).size(), 3u);
}

TEST(UnitFaults, WrongHeaderAndWrongTagAreUnrecognisedByTheController) {
  UnitHarness h(WithFaults([](FaultSet& f) { return AddWrongHeader(f, "query"); }));
  EXPECT_EQ(quadctl::ClassifyReply(h.Ask(quadctl::BuildQuery())),
            quadctl::ReplyHeader::kUnrecognised);

  UnitConfig config;
  config.faults.wrong_read_tag = true;
  UnitHarness tagged(config);
  const Bytes reply = tagged.Ask(quadctl::BuildReadData());
  EXPECT_EQ(reply.size(), 1032u);
  EXPECT_EQ(quadctl::ClassifyReply(reply), quadctl::ReplyHeader::kNqNet);
  EXPECT_FALSE(quadctl::HasReadDataTag(reply));
}

TEST(UnitFaults, DuplicateSendsTwoIdenticalReplies) {
  UnitHarness h(WithFaults([](FaultSet& f) { return AddDuplicate(f, "all"); }));
  const auto out = h.Send(quadctl::BuildQuery());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].bytes, out[1].bytes);
}

TEST(UnitFaults, GarbageGoesToTheLastPeerAtItsPeriodAndPausesDuringReset) {
  UnitConfig config;
  config.faults.garbage_period_ms = 100;
  config.reset_silence_ms = 1000;
  UnitHarness h(config);
  EXPECT_TRUE(h.Advance(500).empty()) << "no peer yet";
  h.Send(quadctl::BuildQuery());
  const auto garbage = h.Advance(300);
  ASSERT_GE(garbage.size(), 2u);
  ASSERT_LE(garbage.size(), 4u);
  for (const auto& out : garbage) {
    EXPECT_EQ(out.to, kController);
    EXPECT_GE(out.bytes.size(), 1u);
    EXPECT_LE(out.bytes.size(), 64u);
  }
  h.Send(quadctl::BuildAllReset());
  EXPECT_TRUE(h.Advance(900).empty());
}

TEST(UnitFaults, OptionValuesAreCheckedAndAllReachesEveryCommand) {
  FaultSet faults;
  EXPECT_NE(AddDrop(faults, "qurey"), "");
  EXPECT_NE(AddDrop(faults, ""), "");
  EXPECT_NE(AddDelay(faults, "query"), "");
  EXPECT_NE(AddDelay(faults, "query:-5"), "");
  EXPECT_NE(AddShort(faults, "read:x"), "");
  EXPECT_EQ(AddDelay(faults, "all:20"), "");
  for (int c = 0; c < kCommandCount; ++c) {
    EXPECT_EQ(faults.For(static_cast<Command>(c)).delay_ms, 20);
  }
}

}  // namespace
}  // namespace unitsim::testing
