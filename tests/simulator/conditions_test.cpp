// A schedule of conditions: its text, what holds when, and how the controller reads the result.
#include "conditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "monitoring/definitions.h"
#include "options.h"
#include "protocol/messages.h"
#include "status/presence.h"
#include "status/status_decoder.h"
#include "unit_harness.h"

namespace unitsim::testing {
namespace {

// Builds a schedule from entry texts. Any entry that AddScheduleEntry refuses with a non-empty
// error fails the test.
ConditionSchedule Schedule(const std::vector<std::string>& entries) {
  ConditionSchedule schedule;
  for (const auto& entry : entries) EXPECT_EQ(AddScheduleEntry(schedule, entry), "") << entry;
  return schedule;
}

// Entries give their times in seconds, but At takes milliseconds.
TEST(ConditionSchedule, OverlapsAddUpAndTheLaterValueHolds) {
  ConditionSchedule s = Schedule({"10-20:unlock=2", "15-40:rs-count=2:3000", "30-35:rs-count=2:7",
                                  "18-19:absent=1,2", "50-55:silent"});
  // Before the first entry starts, At returns a default UnitCondition.
  EXPECT_EQ(s.At(9999), UnitCondition{});
  // Demodulator numbers in entries are one-based, so unlock=2 sets demods[1].
  EXPECT_TRUE(s.At(10000).demods[1].unlocked);
  // At 18.5 s, three entries overlap on demodulator 2 and their effects add up.
  const UnitCondition both = s.At(18500);
  EXPECT_TRUE(both.demods[1].unlocked && both.demods[1].absent && both.demods[0].absent);
  EXPECT_EQ(both.demods[1].rs_count, 3000u);
  EXPECT_FALSE(both.demods[2].absent);
  // An entry covers its start time but not its end time.
  EXPECT_FALSE(s.At(20000).demods[1].unlocked) << "the end is not part of the entry";
  // Inside 30-35 s, the rs-count of 7 replaces the enclosing 3000. After 35 s the 3000 holds again
  // until 40 s.
  EXPECT_EQ(s.At(32000).demods[1].rs_count, 7u);
  EXPECT_EQ(s.At(39999).demods[1].rs_count, 3000u);
  EXPECT_TRUE(s.At(54999).silent);
  EXPECT_EQ(s.At(55000), UnitCondition{});

  // With repeat_ms set, later times map back into the first 60 s, as the next two checks show: 7
  // min 10.5 s is read as 10.5 s, and 2 min 52 s as 52 s.
  s.repeat_ms = 60000;
  EXPECT_TRUE(s.At(60000 * 7 + 10500).demods[1].unlocked);
  EXPECT_TRUE(s.At(60000 * 2 + 52000).silent);

  // Fractional seconds are allowed, and `all` applies an entry to every demodulator.
  const UnitCondition everywhere = Schedule({"0.5-1.25:standby=all"}).At(1249);
  for (const auto& demod : everywhere.demods) EXPECT_TRUE(demod.standby);
}

TEST(ConditionSchedule, BadEntriesAreRefusedWithExitStatusTwoAndAnyInputIsSafe) {
  for (const std::string& bad : std::vector<std::string>{"",
                                                         "10",
                                                         "10-20",
                                                         "10-20:",
                                                         "20-10:unlock=1",
                                                         "10-10:silent",
                                                         "-5:silent",
                                                         "1.2345-2:silent",
                                                         "1.-2:silent",
                                                         "x-2:silent",
                                                         "1-2:unlock",
                                                         "1-2:unlock=",
                                                         "1-2:unlock=5",
                                                         "1-2:unlock=1,,2",
                                                         "1-2:unlock=1:3",
                                                         "1-2:snr=1",
                                                         "1-2:snr=1:24.5",
                                                         "1-2:snr=1:-3",
                                                         "1-2:rs-count=1:126976",
                                                         "1-2:rs-count=1:2.5",
                                                         "1-2:tps=1:",
                                                         "1-2:tps=1:guard=1/3",
                                                         "1-2:tps=1:mode",
                                                         "1-2:tps=1:colour=red",
                                                         "1-2:silence",
                                                         "1-2000000:silent",
                                                         std::string(201, '1')}) {
    // Entries are also checked through the command line. Each refusal names `--at` and sets
    // bad_schedule, which the test name ties to exit status 2.
    const ParseResult r = ParseOptions({"--at", bad});
    EXPECT_TRUE(r.error.starts_with("--at ")) << bad << " -> " << r.error;
    EXPECT_TRUE(r.bad_schedule) << bad;
  }
  // A repeat of zero, a non-number, or a value with four decimal places is refused.
  for (const char* bad : {"0", "x", "1.0001"}) {
    EXPECT_TRUE(ParseOptions({"--repeat", bad}).bad_schedule) << bad;
  }
  // An entry ending past the 10 s repeat is refused. An open-ended entry such as `5-` is accepted.
  EXPECT_TRUE(ParseOptions({"--repeat", "10", "--at", "5-12:silent"}).bad_schedule);
  EXPECT_EQ(ParseOptions({"--repeat", "10", "--at", "5-:silent"}).error, "");

  // The fixed seed makes the run repeatable. 3000 random strings of up to 39 characters drawn from
  // the schedule's own characters must each either add exactly one entry or return an error, and
  // an error must be under 200 characters.
  std::mt19937 random(14);
  for (int i = 0; i < 3000; ++i) {
    std::string text(random() % 40, '\0');
    for (char& c : text) c = "0123456789.-:=,/all4k"[random() % 21];
    ConditionSchedule s;
    const std::string error = AddScheduleEntry(s, text);
    EXPECT_EQ(error.empty(), s.entries.size() == 1u) << text;
    EXPECT_LT(error.size(), 200u);
  }
  const std::string help = HelpText();
  EXPECT_NE(help.find("--at FROM-TO:WHAT"), std::string::npos);
  EXPECT_NE(help.find("--repeat S"), std::string::npos);
}

// The reply to Read Data at `seconds` after the start, as the controller decodes each block.
struct Reading {
  // The presence mask, with one bit per demodulator as the 0x0F and 0x07 checks below show.
  uint8_t mask = 0;
  std::array<quadctl::DemodStatus, 4> demods;
};

// Sets the harness clock to `seconds` rounded to whole milliseconds and sends Read Data. Returns
// nullopt when there is no reply or the reply has no payload.
std::optional<Reading> ReadAt(UnitHarness& h, double seconds) {
  h.now = std::llround(seconds * 1000);
  const auto out = h.Send(quadctl::BuildReadData());
  if (out.empty()) return std::nullopt;
  const auto payload = quadctl::ReadDataPayload(out[0].bytes);
  if (!payload) return std::nullopt;
  Reading r;
  r.mask = quadctl::DecodePresence(out[0].bytes).mask;
  r.demods = quadctl::DecodeStatusBlocks(*payload, r.mask);
  return r;
}

// Lock flags alone are not enough: absent and standby demodulators never count as locked.
bool Locked(const quadctl::DemodStatus& s) {
  return s.present && s.powered && quadctl::monitoring::Locked(s.lockFlags);
}

TEST(ConditionSchedule, TheControllerReadsEachConditionAsARealUnitWouldShowIt) {
  UnitConfig config;
  config.schedule =
      Schedule({"10-20:unlock=2", "15-40:rs-count=3:3000", "5-8:absent=4", "5-8:standby=1",
                "30-35:snr=2:12.5", "30-35:snr=3:7.25",
                "40-:tps=1:constellation=16qam,guard=1/8,mode=2k,hp=3/4", "50-55.5:silent"});
  UnitHarness h(config);
  const auto before = ReadAt(h, 1);
  ASSERT_TRUE(before);
  // No entry applies at 1 s, so all four demodulators are present and locked.
  EXPECT_EQ(before->mask, 0x0F);
  for (const auto& s : before->demods) EXPECT_TRUE(Locked(s)) << s.demodulator;

  const auto missing = ReadAt(h, 6.5);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->mask, 0x07);
  EXPECT_TRUE(missing->demods[0].present);
  // Standby comes from the schedule and shows only in the reply. The unit's own demodulator state
  // stays powered.
  EXPECT_FALSE(missing->demods[0].powered) << "standby";
  EXPECT_TRUE(h.unit.Demod(1).powered) << "the programmed state is untouched";

  const auto unlocked = ReadAt(h, 17);
  ASSERT_TRUE(unlocked);
  EXPECT_FALSE(Locked(unlocked->demods[1]));
  EXPECT_TRUE(unlocked->demods[1].powered);
  EXPECT_TRUE(Locked(unlocked->demods[0]) && Locked(unlocked->demods[2]));
  // rs-count=3 lands on demods[2], and the reply carries the count as given.
  EXPECT_EQ(unlocked->demods[2].window->reedSolomonCount, 3000u);
  // At 20 s the unlock entry has ended, because the end is excluded.
  EXPECT_TRUE(Locked(ReadAt(h, 20)->demods[1]));

  const auto noisy = ReadAt(h, 31);
  ASSERT_TRUE(noisy);
  // The reported S/N is close to the scheduled value but need not be exact.
  EXPECT_NEAR(noisy->demods[1].snrDb, 12.5, 0.5);
  EXPECT_NEAR(noisy->demods[2].snrDb, 7.25, 0.5);
  // A lowered S/N also raises the Viterbi BER above the 1 s reading.
  EXPECT_GT(noisy->demods[1].window->viterbiBer, before->demods[1].window->viterbiBer);

  const auto changed = ReadAt(h, 45);
  ASSERT_TRUE(changed);
  const quadctl::ReceivedTps& tps = changed->demods[0].tps;
  // The scheduled TPS text shows up as the decoded codes: 16qam as 1, 1/8 as 2, 2k as mode8k
  // false, and 3/4 as 2.
  EXPECT_EQ(tps.constellation, 1);
  EXPECT_EQ(tps.guardInterval, 2);
  EXPECT_FALSE(tps.mode8k);
  EXPECT_EQ(tps.hpCodeRate, 2);
  EXPECT_EQ(changed->demods[0].programmed.Constellation, 2) << "the echo keeps the setting";

  // During 50-55.5 s, Read Data gets no reply, the harness records why, and replies resume at
  // exactly 55.5 s.
  EXPECT_FALSE(ReadAt(h, 50));
  EXPECT_FALSE(ReadAt(h, 55.499));
  EXPECT_EQ(h.last.note, "ignored: silent by schedule");
  EXPECT_TRUE(ReadAt(h, 55.5));
}

TEST(ConditionSchedule, ASilentUnitHoldsBackEvenRepliesAlreadyUnderWay) {
  UnitConfig config;
  // Query replies are held back 500 ms.
  config.faults.For(Command::kQuery).delay_ms = 500;
  config.schedule = Schedule({"1-2:silent"});
  UnitHarness h(config);
  // The Query is sent at 0.8 s, before the silence starts. Its reply falls due at 1.3 s, inside
  // the silence, and is never delivered.
  h.now = 800;
  EXPECT_TRUE(h.Send(quadctl::BuildQuery()).empty());
  EXPECT_TRUE(h.Advance(500).empty()) << "due at 1.3 s, inside the silence";
  // Once the silence has ended, a delayed reply arrives as normal after its 500 ms.
  h.now = 2000;
  EXPECT_EQ(h.Send(quadctl::BuildQuery()).size(), 0u);
  EXPECT_EQ(h.Advance(500).size(), 1u);
}

}  // namespace
}  // namespace unitsim::testing
