#include "monitoring/availability.h"

#include <gtest/gtest.h>

namespace quadctl::monitoring {
namespace {

constexpr std::int64_t kT0 = 1'796'601'600'000;  // 2026-12-07T00:00:00Z

enum class State { Locked, Unlocked, NoAnswer, Standby, Absent };

LogRow Row(double seconds, State state, int demod = 1, double r = 1e-7, double snr = 20.0) {
  LogRow row;
  row.timeMs = kT0 + static_cast<std::int64_t>(seconds * 1000);
  row.unit = "127.0.0.2";
  row.demod = demod;
  if (state == State::NoAnswer) {
    row.outcome = link::OutcomeKind::NoAnswer;
    return row;
  }
  row.present = state != State::Absent;
  row.powered = state != State::Absent && state != State::Standby;
  if (!*row.powered) return row;
  row.locked = state == State::Locked;
  row.berReedSolomon = r;
  row.snrDb = snr;
  return row;
}

DemodAvailability Feed(const std::vector<LogRow>& rows, int demod = 1) {
  AvailabilityAccumulator acc(1000);
  for (const LogRow& row : rows) acc.Add(row);
  return acc.Result().demods[static_cast<std::size_t>(demod - 1)];
}

TEST(Availability, EachKindOfBadReadingIsUnavailableAndOutagesRunAcrossThem) {
  std::vector<LogRow> rows;
  for (int s = 0; s < 10; ++s) rows.push_back(Row(s, State::Locked));
  rows.push_back(Row(10, State::Unlocked));
  rows.push_back(Row(11, State::NoAnswer));
  rows.push_back(Row(12, State::Standby));
  rows.push_back(Row(13, State::Absent));
  for (int s = 14; s < 20; ++s) rows.push_back(Row(s, State::Locked));
  rows.push_back(Row(20, State::Unlocked));
  const DemodAvailability d = Feed(rows);
  EXPECT_EQ(d.monitoredMs, 21000);  // the last reading stands for one interval
  EXPECT_EQ(d.unavailableMs, 5000);
  EXPECT_EQ(d.lockLosses, 2);
  EXPECT_EQ(d.longestOutageMs, 4000);
  EXPECT_EQ(d.longestOutageStartMs, kT0 + 10000);
  EXPECT_NEAR(*d.AvailabilityPercent(), 100.0 * 16 / 21, 1e-9);
  EXPECT_EQ(d.firstMs, kT0);
  EXPECT_EQ(d.lastMs, kT0 + 20000);
}

TEST(Availability, DegradedIsOnlyCountedWhileAvailable) {
  const DemodAvailability d = Feed({Row(0, State::Locked, 1, 3e-4), Row(1, State::Locked, 1, 2e-4),
                                    Row(2, State::Unlocked, 1, 3e-4), Row(3, State::Locked)});
  EXPECT_EQ(d.degradedMs, 1000);  // 2e-4 is at the limit, not above it
  EXPECT_EQ(d.unavailableMs, 1000);
}

TEST(Availability, GapsAboveThreeIntervalsAreNotMonitored) {
  // Reading at 1 s covers 3 s of the 9 s gap; the outage does not run across the gap.
  const DemodAvailability d = Feed({Row(0, State::Locked), Row(1, State::Unlocked),
                                    Row(10, State::Unlocked), Row(11, State::Locked)});
  EXPECT_EQ(d.monitoredMs, 1000 + 3000 + 1000 + 1000);
  EXPECT_EQ(d.unavailableMs, 4000);
  EXPECT_EQ(d.longestOutageMs, 3000);
  EXPECT_EQ(d.longestOutageStartMs, kT0 + 1000);
  EXPECT_EQ(d.lockLosses, 1);
}

TEST(Availability, ReadingsExactlyThreeIntervalsApartLeaveNoGap) {
  // The reading at 1 s covers all of the 3 s up to the next one: one outage across them.
  const DemodAvailability d = Feed({Row(0, State::Locked), Row(1, State::Unlocked),
                                    Row(4, State::Unlocked), Row(5, State::Locked)});
  EXPECT_EQ(d.monitoredMs, 6000);
  EXPECT_EQ(d.unavailableMs, 4000);
  EXPECT_EQ(d.longestOutageMs, 4000);
  EXPECT_EQ(d.longestOutageStartMs, kT0 + 1000);
}

TEST(Availability, ClockSteppingBackOrForwardCountsNothingTwiceOrNegative) {
  // Back by an hour: the reading before the step covers nothing; file order is kept.
  const DemodAvailability back = Feed({Row(0, State::Locked), Row(1, State::Unlocked),
                                       Row(-3600, State::Unlocked), Row(-3599, State::Locked)});
  EXPECT_EQ(back.monitoredMs, 3000);
  EXPECT_EQ(back.unavailableMs, 1000);
  EXPECT_EQ(back.firstMs, kT0);
  EXPECT_EQ(back.lastMs, kT0 - 3599000);
  // Forward by an hour: three intervals at most, the rest not monitored.
  const DemodAvailability forward =
      Feed({Row(0, State::Locked), Row(1, State::Locked), Row(3601, State::Locked)});
  EXPECT_EQ(forward.monitoredMs, 1000 + 3000 + 1000);
  EXPECT_DOUBLE_EQ(*forward.AvailabilityPercent(), 100.0);
}

TEST(Availability, DemodulatorsAreCountedApartAndTheThreeSecondIntervalStretchesTheCap) {
  AvailabilityAccumulator acc(3000);
  for (int s = 0; s <= 30; s += 3) {
    acc.Add(Row(s, State::Locked, 1));
    if (s != 9) acc.Add(Row(s, s >= 12 && s < 21 ? State::Unlocked : State::Locked, 2));
  }
  const AvailabilityResult r = acc.Result();
  EXPECT_EQ(r.demods[0].monitoredMs, 33000);
  EXPECT_EQ(r.demods[0].unavailableMs, 0);
  EXPECT_EQ(r.demods[1].monitoredMs, 33000);  // the missed reading's 6 s stays under 9 s
  EXPECT_EQ(r.demods[1].unavailableMs, 9000);
  EXPECT_FALSE(r.demods[2].AvailabilityPercent());
  EXPECT_FALSE(r.demods[3].firstMs);
}

TEST(SnrHistogram, MedianInHundredthsOfADbMinAndMaxExact) {
  SnrHistogram h;
  EXPECT_FALSE(h.Median());
  for (double v : {23.45, 10.0, 31.07}) h.Add(v);
  EXPECT_DOUBLE_EQ(*h.Median(), 23.45);
  h.Add(12.5);
  EXPECT_DOUBLE_EQ(*h.Median(), (12.5 + 23.45) / 2);
  // Within the bins the median is the 0.01 dB step; the ends stay exact.
  SnrHistogram steps;
  for (double v : {20.004, 19.0, 25.0}) steps.Add(v);
  EXPECT_DOUBLE_EQ(*steps.Median(), 20.0);
  // Outside the bins every value is kept: the true median, whichever side they lie.
  SnrHistogram wide;
  for (double v : {75.25, 80.5, 90.0}) wide.Add(v);
  EXPECT_DOUBLE_EQ(*wide.Min(), 75.25);
  EXPECT_DOUBLE_EQ(*wide.Max(), 90.0);
  EXPECT_DOUBLE_EQ(*wide.Median(), 80.5);
  SnrHistogram mixed;
  for (double v : {-30.0, -20.0, 21.5, 70.0, 65.0}) mixed.Add(v);
  EXPECT_DOUBLE_EQ(*mixed.Median(), 21.5);
  mixed.Add(-25.0);
  EXPECT_DOUBLE_EQ(*mixed.Median(), (-20.0 + 21.5) / 2);
}

TEST(Availability, SnrFiguresComeFromAvailableReadingsOnly) {
  const DemodAvailability d =
      Feed({Row(0, State::Locked, 1, 1e-7, 20.0), Row(1, State::NoAnswer),
            Row(2, State::Unlocked, 1, 1e-7, 0.0), Row(3, State::Locked, 1, 1e-7, 22.0),
            Row(4, State::Locked, 1, 1e-7, 21.0)});
  EXPECT_DOUBLE_EQ(*d.snrDbMin, 20.0);
  EXPECT_DOUBLE_EQ(*d.snrDbMedian, 21.0);
  EXPECT_DOUBLE_EQ(*d.snrDbMax, 22.0);
}

}  // namespace
}  // namespace quadctl::monitoring
