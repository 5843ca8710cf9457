/*
 * Tests EventDetector, which turns each poll's rows for demodulators 1 to 4 into events by
 * comparing them with the state kept from earlier polls, and its static OnCommand, which turns one
 * command outcome into at most one event. Row builds one present, powered demodulator's reading,
 * Read builds a whole poll with demodulator 2 replaceable, and Failed builds a poll in which all
 * four rows got no answer. Names flattens events to "demod event" strings so whole lists compare
 * in order, with unit-wide events carrying demod 0. Every test primes the detector with a first
 * poll, which gives no demodulator events.
 */
#include "monitoring/event_detector.h"

#include <gtest/gtest.h>

namespace quadctl::monitoring {
namespace {

// A present, powered demodulator's row; locked with TPS unless told otherwise.
LogRow Row(int demod, std::int64_t timeMs, bool locked = true, std::uint32_t c = 0) {
  LogRow row;
  row.timeMs = timeMs;
  row.unit = "127.0.0.2";
  row.demod = demod;
  row.present = true;
  row.powered = true;
  row.locked = locked;
  row.rsCount = c;
  row.berReedSolomon = c == 0 ? 1e-7 : c * 1e-7;
  // Only locked rows carry TPS settings, so an unlocked row cannot look like a settings change.
  if (locked) {
    row.constellation = "64QAM";
    row.codeRateHp = "2/3";
    row.codeRateLp = "1/2";
    row.guardInterval = "1/4";
    row.transmissionMode = "8k";  // a reading gives no hierarchy
  }
  return row;
}

// Demodulators 1, 3 and 4 stay locked at time t, so any event must come from d2.
std::vector<LogRow> Read(std::int64_t t, LogRow d2) {
  return {Row(1, t), std::move(d2), Row(3, t), Row(4, t)};
}

// Each row keeps only time, unit, demodulator and a no-answer outcome; presence, power and lock
// stay unset.
std::vector<LogRow> Failed(std::int64_t t) {
  std::vector<LogRow> rows;
  for (int d = 1; d <= 4; ++d) {
    LogRow row;
    row.timeMs = t;
    row.unit = "127.0.0.2";
    row.demod = d;
    row.outcome = link::OutcomeKind::NoAnswer;
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Names(const std::vector<Event>& events) {
  std::vector<std::string> names;
  for (const Event& e : events) names.push_back(std::to_string(e.demod) + " " + e.event);
  return names;
}

using Names_ = std::vector<std::string>;

TEST(EventDetector, TheFirstReadingOnlySetsTheState) {
  EventDetector detector;
  LogRow absent = Row(2, 0, false);
  absent.present = false;
  EXPECT_TRUE(detector.OnReading(Read(0, absent)).empty());
  EventDetector silentStart;
  EXPECT_TRUE(silentStart.OnReading(Failed(0)).empty());
  // After a silent first poll, the first answered poll gives only the unit-wide event, because the
  // demodulators have no earlier state to differ from.
  EXPECT_EQ(Names(silentStart.OnReading(Read(1000, Row(2, 1000)))),
            Names_{"0 " + std::string(events::kUnitAnswering)});
}

TEST(EventDetector, LockPresencePowerAndQefChangesOfOneDemodulator) {
  EventDetector detector;
  detector.OnReading(Read(0, Row(2, 0)));
  EXPECT_EQ(Names(detector.OnReading(Read(1000, Row(2, 1000, false)))), Names_{"2 lock_lost"});
  // Unlocked, the error count says nothing: no crossing of the QEF limit either way.
  EXPECT_TRUE(detector.OnReading(Read(2000, Row(2, 2000, false, 9000))).empty());
  EXPECT_EQ(Names(detector.OnReading(Read(3000, Row(2, 3000, true, 3000)))),
            (Names_{"2 lock_regained", "2 ber_above_qef"}));
  const std::vector<Event> below = detector.OnReading(Read(4000, Row(2, 4000, true, 1000)));
  ASSERT_EQ(Names(below), Names_{"2 ber_below_qef"});
  EXPECT_EQ(below[0].fields, (std::vector<std::pair<std::string, std::string>>{{"r", "0.0001"}}));
  EXPECT_EQ(below[0].timeMs, 4000);

  // Standby clears lock and ratio to unknown, so only the power change is reported, with no
  // lock_lost.
  LogRow standby = Row(2, 5000, false);
  standby.powered = false;
  standby.locked.reset();
  standby.berReedSolomon.reset();
  EXPECT_EQ(Names(detector.OnReading(Read(5000, standby))), Names_{"2 standby"});
  // With presence gone and power unknown, only demod_absent follows.
  LogRow absent = standby;
  absent.present = false;
  absent.powered.reset();
  EXPECT_EQ(Names(detector.OnReading(Read(6000, absent))), Names_{"2 demod_absent"});
  // Back, powered and locked again: each change once, lock unchanged since it was last known.
  EXPECT_EQ(Names(detector.OnReading(Read(7000, Row(2, 7000)))),
            (Names_{"2 demod_back", "2 powered"}));
}

TEST(EventDetector, EveryDemodulatorFromOneToFourGivesItsEvents) {
  EventDetector detector;
  detector.OnReading(Read(0, Row(2, 0)));
  const std::vector<LogRow> unlocked = {Row(1, 1000, false), Row(2, 1000, false),
                                        Row(3, 1000, false), Row(4, 1000, false)};
  EXPECT_EQ(Names(detector.OnReading(unlocked)),
            (Names_{"1 lock_lost", "2 lock_lost", "3 lock_lost", "4 lock_lost"}));
  // The demodulator 5 row gives nothing, and demodulator 1 is unchanged, so the list is empty.
  EXPECT_TRUE(detector.OnReading({Row(1, 2000, false), Row(5, 2000)}).empty());
}

TEST(EventDetector, TpsChangeCarriesOldAndNewAndASilentUnitIsOneEventPair) {
  EventDetector detector;
  detector.OnReading(Read(0, Row(2, 0)));
  LogRow changed = Row(2, 1000);
  changed.constellation = "16QAM";
  const std::vector<Event> tps = detector.OnReading(Read(1000, changed));
  ASSERT_EQ(Names(tps), Names_{"2 tps_changed"});
  // The old and new fields hold the TPS settings as JSON objects.
  ASSERT_EQ(tps[0].fields.size(), 2u);
  EXPECT_EQ(tps[0].fields[0].first, "old");
  EXPECT_NE(tps[0].fields[0].second.find("\"constellation\":\"64QAM\""), std::string::npos);
  EXPECT_NE(tps[0].fields[1].second.find("\"constellation\":\"16QAM\""), std::string::npos);
  // The hierarchy a reading does not give is null on both sides, never a change.
  LogRow guard = changed;
  guard.timeMs = 1500;
  guard.guardInterval = "1/8";
  const std::vector<Event> guardChange = detector.OnReading(Read(1500, guard));
  ASSERT_EQ(Names(guardChange), Names_{"2 tps_changed"});
  // The exact text fixes the key order and writes the hierarchy as null.
  EXPECT_EQ(guardChange[0].fields[1].second,
            "{\"constellation\":\"16QAM\",\"code_rate_hp\":\"2/3\",\"code_rate_lp\":\"1/2\","
            "\"guard_interval\":\"1/8\",\"transmission_mode\":\"8k\",\"hierarchy\":null}");
  EXPECT_NE(guardChange[0].fields[0].second.find("\"guard_interval\":\"1/4\""), std::string::npos);

  // The first failed poll gives one unit-wide event with the outcome quoted as a JSON string. A
  // second failed poll gives nothing, because the unit is already silent.
  const std::vector<Event> silent = detector.OnReading(Failed(2000));
  ASSERT_EQ(Names(silent), Names_{"0 unit_stopped_answering"});
  EXPECT_EQ(silent[0].fields[0].second, "\"no_answer\"");
  EXPECT_TRUE(detector.OnReading(Failed(3000)).empty());
  // The unit answers again with demodulator 2 unlocked: the change shows after the silence.
  EXPECT_EQ(Names(detector.OnReading(Read(4000, Row(2, 4000, false)))),
            (Names_{"0 unit_resumed_answering", "2 lock_lost"}));
}

TEST(EventDetector, TpsMismatchStartsAndEndsWithItsFields) {
  auto mismatch = [](std::int64_t t, std::vector<TpsDifference> d) {
    LogRow row = Row(2, t);
    row.tpsMismatch = std::move(d);
    return row;
  };
  const TpsDifference constellation{TpsField::Constellation, 1, 2};
  EventDetector detector;
  // A run that starts during a mismatch has seen no start.
  EXPECT_TRUE(detector.OnReading(Read(0, mismatch(0, {constellation}))).empty());
  const std::vector<Event> ended = detector.OnReading(Read(1000, mismatch(1000, {})));
  ASSERT_EQ(Names(ended), Names_{"2 tps_mismatch_ended"});
  EXPECT_EQ(ended[0].fields[0].first, "fields");
  EXPECT_EQ(ended[0].fields[0].second,
            "[{\"field\":\"constellation\",\"received\":\"16QAM\",\"programmed\":\"64QAM\"}]");
  // Losing TPS lock says nothing about the settings; the mismatch starts when it is seen.
  EXPECT_EQ(Names(detector.OnReading(Read(2000, Row(2, 2000, false)))), Names_{"2 lock_lost"});
  const TpsDifference guard{TpsField::GuardInterval, 2, 3};
  const std::vector<Event> started =
      detector.OnReading(Read(3000, mismatch(3000, {constellation, guard})));
  ASSERT_EQ(Names(started), (Names_{"2 lock_regained", "2 tps_mismatch_started"}));
  EXPECT_NE(started[1].fields[0].second.find("\"received\":\"GI 1/8\",\"programmed\":\"GI 1/4\""),
            std::string::npos);
  // A mismatch that continues with a different set of fields gives no event; only its start and
  // end are reported.
  EXPECT_TRUE(detector.OnReading(Read(4000, mismatch(4000, {guard}))).empty());
}

TEST(EventDetector, CommandsOfThisControllerWithTheirOutcome) {
  link::Outcome programming;
  programming.cycle = link::CycleKind::Programming;
  programming.kind = link::OutcomeKind::NoAnswer;
  programming.programming = link::ProgrammingResult{
      {{.demod = 1, .slot = 3}, {.demod = 3, .slot = 0}}, {"Enable On", "Load Data"}};
  // The event is unit-wide, with demod 0. Its fields follow in a fixed order: outcome,
  // demodulators, slots, then commands, each as JSON.
  const std::optional<Event> e = EventDetector::OnCommand(programming, "127.0.0.2", 5);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->event, "programming");
  EXPECT_EQ(e->demod, 0);
  EXPECT_EQ(e->fields, (std::vector<std::pair<std::string, std::string>>{
                           {"outcome", "\"no_answer\""},
                           {"demodulators", "[1,3]"},
                           {"slots", "[3,0]"},
                           {"commands", "[\"Enable On\",\"Load Data\"]"}}));
  link::Outcome output;
  output.cycle = link::CycleKind::Output;
  output.selectedOutput = 2;
  EXPECT_EQ(EventDetector::OnCommand(output, "127.0.0.2", 5)->fields.back().second, "2");
  output.cycle = link::CycleKind::Query;
  EXPECT_FALSE(EventDetector::OnCommand(output, "127.0.0.2", 5));
}

}  // namespace
}  // namespace quadctl::monitoring
