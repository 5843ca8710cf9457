// The scan over the controller core, on the link tests' fake clock, socket and timers: a fake unit
// takes Load Data blocks that carry the Programming Mode bits and echoes them in its reads.
#include "scan/scan_runner.h"

#include <gtest/gtest.h>

#include "link_fakes.h"
#include "protocol/block_layout.h"
#include "protocol/messages.h"
#include "status_block_builder.h"

namespace quadctl::scan {
namespace {

using link::testing::Bench;
using link::testing::ByteVec;
using link::testing::Code;
using link::testing::FakeLink;

constexpr std::size_t kEchoFirst = block::kFrequency;
constexpr std::size_t kEchoEnd = block::kProgrammingTime;  // the time differs on every load

struct FakeUnit {
  std::array<std::uint8_t, kReadDataSize> data{};
  std::vector<std::array<std::uint8_t, 4>> loads;  // each Load Data's four command bytes

  FakeUnit() {
    test::ReadDataBuilder b;
    // Names padded with blanks to their full width, as the unit keeps them.
    for (int d = 1; d <= 4; ++d) {
      std::string name = "earlier " + std::to_string(d);
      b.Powered(d).SetName(d, name.append(block::kChannelNameSize - name.size(), ' '));
    }
    std::copy(b.bytes().begin(), b.bytes().end(), data.begin());
  }
  std::vector<FakeLink::Reply> Answer(const ByteVec& bytes) {
    const auto [code, sub] = Code(bytes);
    if (code == 0x09) return {{10, link::testing::ReadDataAnswer(data)}};
    if (code == 0x08) Load(bytes);
    return {{5, ByteVec{0x01}}};
  }
  void Load(const ByteVec& bytes) {
    std::array<std::uint8_t, 4> commands{};
    for (std::size_t d = 0; d < 4; ++d) {
      const std::size_t at = kLoadDataPayloadOffset + d * kProgramBlockSize;
      commands[d] = bytes[at];
      if ((bytes[at] & 0x05) != 0x05) continue;
      std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at + kEchoFirst),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + kEchoEnd),
                data.begin() + static_cast<std::ptrdiff_t>(d * kStatusBlockSize + kEchoFirst));
    }
    loads.push_back(commands);
  }
  std::vector<std::uint8_t> Echo(int demod) const {
    const auto at = data.begin() + static_cast<std::ptrdiff_t>((demod - 1) * kStatusBlockSize);
    return {at + kEchoFirst, at + kEchoEnd};
  }
};

struct ScanRunnerTest : ::testing::Test {
  Bench b;
  FakeUnit unit;
  void SetUp() override {
    b.link.unit = [this](const ByteVec& bytes) { return unit.Answer(bytes); };
  }
  // Ticks every 10 ms until the scan has ended (at most two minutes of fake time).
  void Run(ScanRunner& runner) {
    for (int i = 0; i < 12000 && runner.Tick(ScanTime{b.Now()}); ++i) b.Advance(10);
    ASSERT_TRUE(runner.finished());
  }
};

TEST_F(ScanRunnerTest, StepsProgramOnlyTheirDemodulatorsAndTheEndPutsAllBack) {
  const std::vector<std::uint8_t> before[] = {unit.Echo(1), unit.Echo(2), unit.Echo(3),
                                              unit.Echo(4)};
  // The operator's panel 3 is in Programming Mode with slot 5 chosen; panel 1 shows slot 2.
  b.controller.Panel(3).programming_mode = true;
  b.controller.Panel(3).SelectedSlot = 5;
  b.controller.Panel(1).SelectedSlot = 2;
  b.records[2].slots[5].ChannelName = "operator's";
  const ConfigRecords slotsBefore = b.records;
  ScanSession session({.channels = NarrowBand(*BuiltInBand("uhf"), "21-26").plan->channels,
                       .offsets = {0},
                       .demods = {},
                       .dwell = kDefaultDwell});
  {
    ScanRunner runner(b.controller, session);
    Run(runner);
  }
  EXPECT_EQ(session.summary().outcome, ScanOutcome::Completed);
  EXPECT_EQ(session.summary().tried, 6);
  EXPECT_EQ(session.summary().restored, (std::vector<int>{1, 2, 3, 4}));
  // All four, then 25 and 26 on demodulators 1 and 2 alone, then the restore; never stored.
  ASSERT_EQ(unit.loads.size(), 3u);
  EXPECT_EQ(unit.loads[0], (std::array<std::uint8_t, 4>{5, 5, 5, 5}));
  EXPECT_EQ(unit.loads[1][0], 5);
  EXPECT_EQ(unit.loads[1][1], 5);
  EXPECT_EQ(unit.loads[1][2] & 0x05, 0) << "the unit leaves a block without the Programming bits";
  EXPECT_EQ(unit.loads[1][3] & 0x05, 0);
  EXPECT_EQ(unit.loads[2], (std::array<std::uint8_t, 4>{5, 5, 5, 5}));
  for (int d = 1; d <= 4; ++d) {
    EXPECT_EQ(unit.Echo(d), before[d - 1]) << "demodulator " << d << " is back";
  }
  EXPECT_TRUE(b.controller.Panel(3).programming_mode) << "the operator's panels are as they were";
  EXPECT_EQ(b.controller.Panel(3).SelectedSlot, 5);
  EXPECT_EQ(b.controller.Panel(1).SelectedSlot, 2);
  EXPECT_FALSE(b.controller.Panel(1).programming_mode);
  for (std::size_t d = 0; d < 4; ++d) {
    for (std::size_t s = 1; s < kSlotCount; ++s) {
      EXPECT_EQ(b.records[d].slots[s], slotsBefore[d].slots[s]) << d + 1 << "/" << s;
    }
  }
  // The runner is gone: the controller's later outcomes reach nothing of it.
  b.controller.ReadCommand();
  b.Advance(600);
  EXPECT_EQ(b.outcomes.back().kind, link::OutcomeKind::Ok);
}

TEST_F(ScanRunnerTest, AUnitThatStopsAnsweringEndsTheScanAsSilent) {
  ScanSession session({.channels = BuiltInBand("uhf")->channels,
                       .offsets = {0},
                       .demods = {2},
                       .dwell = kDefaultDwell});
  ScanRunner runner(b.controller, session);
  for (int i = 0; i < 300; ++i) {
    runner.Tick(ScanTime{b.Now()});
    b.Advance(10);
  }
  b.link.unit = nullptr;  // the unit stops answering
  Run(runner);
  EXPECT_EQ(session.summary().outcome, ScanOutcome::Silent);
  EXPECT_TRUE(session.summary().restored.empty());
  EXPECT_GT(session.summary().tried, 0);
  EXPECT_LT(session.summary().tried, 49);
}

}  // namespace
}  // namespace quadctl::scan
