// The chart's data on hand-made readings: what is unavailable and for how long, and what the
// one-hour window keeps.
#include "monitoring/trend.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "monitoring/csv_log.h"
#include "monitoring/report_trend.h"

namespace quadctl::monitoring {
namespace {

// Every time in these tests is an offset in seconds from this instant, so the expected periods can
// be written as seconds.
constexpr std::int64_t kT0 = 1'765'000'000'000;  // some UTC instant, in ms

// A row from a present and powered demodulator atS seconds after kT0. Both SNR and BER are set, so
// the row adds a point to each series.
LogRow Reading(std::int64_t atS, int demod, bool locked, double snr = 25.0) {
  LogRow row;
  row.timeMs = kT0 + atS * 1000;
  row.unit = "127.0.0.2";
  row.demod = demod;
  row.present = true;
  row.powered = true;
  row.locked = locked;
  row.snrDb = snr;
  row.berReedSolomon = 1e-7;
  return row;
}

// A row with a NoAnswer outcome and no values, as logged when the read itself failed.
LogRow Failed(std::int64_t atS, int demod) {
  LogRow row;
  row.timeMs = kT0 + atS * 1000;
  row.demod = demod;
  row.outcome = link::OutcomeKind::NoAnswer;
  return row;
}

// Builds the period from fromS to toS seconds after kT0, in the same millisecond form that
// TrendBuilder reports.
TrendPeriod Seconds(std::int64_t fromS, std::int64_t toS) {
  return {kT0 + fromS * 1000, kT0 + toS * 1000};
}

// A reading is unavailable for any one of four reasons: not locked, a failed read, the demodulator
// absent, or the demodulator in standby.
TEST(Trend, EveryReasonOfUnavailabilityCounts) {
  EXPECT_FALSE(UnavailableReading(Reading(0, 1, true)));
  EXPECT_TRUE(UnavailableReading(Reading(0, 1, false)));
  EXPECT_TRUE(UnavailableReading(Failed(0, 1)));
  LogRow absent = Reading(0, 1, true);
  absent.present = false;
  EXPECT_TRUE(UnavailableReading(absent));
  LogRow standby = Reading(0, 1, true);
  standby.powered = false;
  EXPECT_TRUE(UnavailableReading(standby));
}

TEST(Trend, UnavailableReadingsJoinIntoOnePeriodUpToTheNextGoodReading) {
  TrendBuilder builder(1000);
  // The unlocked readings from 3 to 6 s join into one period, which ends at the good reading at 7
  // s.
  for (int s = 0; s < 10; ++s) builder.Add(Reading(s, 2, s < 3 || s >= 7));
  builder.Add(Failed(10, 2));
  const TrendData data = builder.Data();
  EXPECT_EQ(data.fromMs, kT0);
  // The end is the newest reading plus one 1000 ms interval: 10 s + 1 s = 11 s.
  EXPECT_EQ(data.toMs, kT0 + 11'000);
  // Seconds 3..6 unlocked; the failed newest read covers its one interval.
  ASSERT_EQ(data.demods[1].unavailable.size(), 2u);
  EXPECT_EQ(data.demods[1].unavailable[0], Seconds(3, 7));
  EXPECT_EQ(data.demods[1].unavailable[1], Seconds(10, 11));
  EXPECT_TRUE(data.demods[0].unavailable.empty());
  // The failed row carries no values, so only the ten readings at 0 to 9 s give SNR and BER
  // points.
  EXPECT_EQ(data.demods[1].snrDb.size(), 10u);
  EXPECT_EQ(data.demods[1].ber.size(), 10u);
}

TEST(Trend, AGapLongerThanThreeIntervalsIsNotCountedNorIsAClockStepBack) {
  TrendBuilder builder(1000);
  // The next reading comes 20 s later, but this unlocked reading is counted for only three 1000 ms
  // intervals, which gives the period 0 to 3 s.
  builder.Add(Reading(0, 1, false));
  builder.Add(Reading(20, 1, true));  // 20 s without readings: only 3 s were covered
  builder.Add(Reading(30, 1, false));
  builder.Add(
      Reading(25, 1, true));  // the clock stepped back 5 s: the reading at 30 covers nothing
  const TrendData data = builder.Data();
  ASSERT_EQ(data.demods[0].unavailable.size(), 1u);
  EXPECT_EQ(data.demods[0].unavailable[0], Seconds(0, 3));
  EXPECT_EQ(data.demods[0].snrDb.back().timeMs, kT0 + 25'000);  // kept in arrival order
}

// Returns, in seconds after kT0, each sample that begins a new line segment instead of joining the
// previous one.
std::vector<std::int64_t> LineStarts(const std::vector<TrendSample>& series) {
  std::vector<std::int64_t> starts;
  for (const TrendSample& s : series) {
    if (s.startsLine) starts.push_back((s.timeMs - kT0) / 1000);
  }
  return starts;
}

TEST(Trend, LinesBreakWhereValuesAreMissingForLongerThanAReadingCovers) {
  TrendBuilder builder(1000);
  for (int s = 0; s < 5; ++s) builder.Add(Reading(s, 1, true));
  builder.Add(Reading(7, 1, true));   // three intervals after the last: still covered
  builder.Add(Reading(58, 1, true));  // 51 s without readings
  for (int s = 59; s < 70; ++s) builder.Add(Failed(s, 1));  // readings, but no values
  builder.Add(Reading(70, 1, true));
  builder.Add(Reading(65, 1, true));  // the clock stepped back
  const TrendData data = builder.Data();
  // 58 follows a 51 s gap. 70 follows 12 s of failed reads that carry no values. 65 comes after 70
  // in arrival order but earlier in time.
  const std::vector<std::int64_t> starts{58, 70, 65};
  EXPECT_EQ(LineStarts(data.demods[0].snrDb), starts);
  EXPECT_EQ(LineStarts(data.demods[0].ber), starts);
  // The first sample is never marked, because a break needs an earlier value to break from.
  EXPECT_FALSE(data.demods[0].snrDb.front().startsLine);
}

TEST(Trend, TheWindowKeepsTheLastHourAndClipsOlderPeriods) {
  constexpr std::int64_t kHourMs = 3'600'000;
  // The second argument limits the data to the last hour before the newest reading.
  TrendBuilder builder(1000, kHourMs);
  builder.Add(Event{kT0, "127.0.0.2", 3, events::kLockLost, {}});
  for (int s = 0; s <= 4000; ++s) builder.Add(Reading(s, 3, s >= 500));
  builder.Add(Event{kT0 + 4000'000, "127.0.0.2", 0, events::kUnitSilent, {}});
  const TrendData data = builder.Data();
  // The newest reading is at 4000 s, so the data ends at 4001 s and the window starts at 401 s.
  EXPECT_EQ(data.toMs, kT0 + 4001'000);
  EXPECT_EQ(data.fromMs, data.toMs - kHourMs);
  const DemodTrend& d3 = data.demods[2];
  ASSERT_FALSE(d3.snrDb.empty());
  // The reading at 400 s still reaches into the window, so samples run from 400 to 4000 s: 3601 of
  // them.
  EXPECT_EQ(d3.snrDb.front().timeMs, kT0 + 4000'000 - kHourMs);
  EXPECT_EQ(d3.snrDb.size(), 3601u);
  // Unavailable for the first 500 s: the older part is cut at the window's start.
  ASSERT_EQ(d3.unavailable.size(), 1u);
  // The unlocked span from 0 to 500 s is clipped to 400 to 500 s.
  EXPECT_EQ(d3.unavailable[0], Seconds(400, 500));
  // The lock_lost event at kT0 lies before the window and is dropped, so only the event at 4000 s
  // is kept.
  ASSERT_EQ(data.events.size(), 1u);
  EXPECT_EQ(data.events[0].name, events::kUnitSilent);
  EXPECT_EQ(data.events[0].demod, 0);
}

}  // namespace
}  // namespace quadctl::monitoring

namespace quadctl::monitoring {
namespace {

TEST(Trend, AFinerResolutionKeepsTheLowestAndHighestOfEachBucketInTimeOrder) {
  TrendBuilder builder(1000);
  // With 10 s buckets, the readings at 0 to 9 s share one bucket and the reading at 10 s starts
  // the next.
  builder.setResolution(10'000);
  const double snr[] = {20, 25, 12, 22, 30, 21, 21, 21, 21, 21, 18};
  for (int s = 0; s < 11; ++s) builder.Add(Reading(s, 1, true, snr[s]));
  const TrendData data = builder.Data();
  const std::vector<TrendSample>& kept = data.demods[0].snrDb;
  // The lowest value, 12 at 2 s, comes before the highest, 30 at 4 s. The lone 18 is both lowest
  // and highest of its bucket and is kept once.
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].value, 12);
  EXPECT_EQ(kept[0].timeMs, kT0 + 2000);
  EXPECT_EQ(kept[1].value, 30);
  EXPECT_EQ(kept[2].value, 18);  // the next bucket
}

TEST(Trend, ThinningKeepsEveryLineBreak) {
  TrendBuilder builder(1000);
  builder.setResolution(60'000);
  // kT0 + 20 s begins a minute: all of these fall in one bucket.
  for (int s = 20; s < 35; ++s) builder.Add(Reading(s, 1, true, 20 + s % 3));
  // The last reading before this one is at 34 s, 6 s earlier and so more than three intervals. The
  // reading at 40 s therefore begins a new line inside the same 60 s bucket.
  for (int s = 40; s < 60; ++s) builder.Add(Reading(s, 1, true, 20 + s % 5));
  const TrendData data = builder.Data();
  const std::vector<TrendSample>& kept = data.demods[0].snrDb;
  ASSERT_EQ(LineStarts(kept), std::vector<std::int64_t>{40});
  // Each side of the break keeps its own lowest and highest, so the break survives thinning.
  EXPECT_EQ(kept.size(), 4u);  // the lowest and highest on each side of the break
  EXPECT_FALSE(kept.front().startsLine);
}

TEST(ReportTrend, ReadsTheUnitsLogAgainWithItsOutageAndEvents) {
  const std::string dir = ::testing::TempDir() + "report_trend_logs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    CsvLog log(dir, "127.0.0.2");
    CsvLog other(dir, "127.0.0.3");
    for (int s = 0; s < 600; ++s) {
      for (int d = 1; d <= 4; ++d) {
        if (d == 3 && s >= 300 && s < 350) continue;  // 50 s without its readings
        // Demodulator 4 is unlocked from 100 to 109 s, which gives the period 100 to 110 s below.
        ASSERT_FALSE(log.Write(Reading(s, d, d != 4 || s < 100 || s >= 110)));
      }
      ASSERT_FALSE(other.Write(Reading(s, 1, false)));
    }
  }
  ReportRequest request;
  request.logDir = dir;
  request.unit = "127.0.0.2";
  std::string error;
  const std::optional<Report> report = BuildReport(request, error);
  ASSERT_TRUE(report) << error;
  ASSERT_EQ(report->units.size(), 1u);
  UnitReport unit = report->units[0];
  // The event is appended to the unit's report and comes back in the trend's events.
  unit.events.push_back({kT0 + 100'000, "127.0.0.2", 4, events::kLockLost, ""});
  const TrendData data = ReportTrend(request, unit, 100, error);
  EXPECT_TRUE(error.empty());
  // The trend starts at the first logged reading, not one hour before the last.
  EXPECT_EQ(data.fromMs, kT0);
  // 600 readings per demodulator are thinned to at most 2 × 101 points for the 100 passed in.
  EXPECT_LE(data.demods[0].snrDb.size(), 2u * 101);
  ASSERT_EQ(data.demods[3].unavailable.size(), 1u);
  EXPECT_EQ(data.demods[3].unavailable[0], Seconds(100, 110));
  EXPECT_TRUE(data.demods[0].unavailable.empty());  // the other unit's outage stays its own
  EXPECT_TRUE(LineStarts(data.demods[0].snrDb).empty());
  // Demodulator 3 had no readings from 300 to 349 s, 50 s, so its line restarts at 350 s.
  EXPECT_EQ(LineStarts(data.demods[2].snrDb), std::vector<std::int64_t>{350});
  ASSERT_EQ(data.events.size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quadctl::monitoring
