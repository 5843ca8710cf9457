/*
 * Checks how BerStatistics turns each sample into running figures. A sample is a Viterbi BER plus
 * a Reed-Solomon error count, the count scaled by 1e-7: 124 errors read as 1.24e-5. Each sample
 * updates the extremes, a running average, six label strings and three chart series that start
 * from one seed point. Reset, or the sample after the 1200th, returns everything to the erased
 * state, except labels 18 and 19, which keep the last sample.
 */
#include "measuring/ber_statistics.h"

#include <gtest/gtest.h>

namespace quadctl {
namespace {

// 1 / 1310721 is about 7.63e-7, which the labels print as "7.6  E-7".
constexpr double kViterbiAtZeroCount = 1.0 / 1310721.0;

// The erased state seeds each minimum above and each maximum below ordinary values, so the first
// sample replaces both. The average accumulator starts at 1 rather than 0.
void ExpectErasedState(const BerStatistics& stats) {
  EXPECT_EQ(stats.labels().label20, "Viterbi BER max:   \tErased");
  EXPECT_EQ(stats.labels().label21, "Viterbi BER min:   \tErased");
  EXPECT_EQ(stats.labels().label22, "Reed-S. BER max:   \tErased");
  EXPECT_EQ(stats.labels().label23, "Reed-S. BER min:   \tErased");
  EXPECT_EQ(stats.labels().label24, "Reed-S. BER awg:   \tErased");
  EXPECT_EQ(stats.labels().label25, "Sample number: 0");
  EXPECT_EQ(stats.sample_counter(), 0);
  EXPECT_EQ(stats.error_accumulator(), 1);
  EXPECT_DOUBLE_EQ(stats.viterbi_min(), 0.1);
  EXPECT_DOUBLE_EQ(stats.viterbi_max(), 1e-7);
  EXPECT_DOUBLE_EQ(stats.reed_solomon_min(), 0.01);
  EXPECT_DOUBLE_EQ(stats.reed_solomon_max(), 1e-9);
  ASSERT_EQ(stats.series1().size(), 1u);
  ASSERT_EQ(stats.series2().size(), 1u);
  ASSERT_EQ(stats.series3().size(), 1u);
  EXPECT_DOUBLE_EQ(stats.series1()[0].y, 1e-7);
  // Only the second series' seed point sits at 1e-4; the other two sit at 1e-7.
  EXPECT_DOUBLE_EQ(stats.series2()[0].y, 1e-4);
  EXPECT_DOUBLE_EQ(stats.series3()[0].y, 1e-7);
  EXPECT_EQ(stats.series2()[0].x, 0);
  EXPECT_EQ(stats.series2()[0].colour, kStartPointColour);
}

TEST(BerStatisticsTest, StartsInTheResetState) {
  const BerStatistics stats;
  ExpectErasedState(stats);
  EXPECT_EQ(stats.labels().label18, "BER:");
}

TEST(BerStatisticsTest, FirstSampleAfterResetWithoutErrors) {
  BerStatistics stats;
  stats.AddSample(kViterbiAtZeroCount, 0);
  EXPECT_DOUBLE_EQ(stats.average(), 1e-7);  // accumulator 1, counter 1
  EXPECT_EQ(stats.labels().label18, "BER:   7.6  E-7");
  // A zero count prints as "0.0 E-7" with different spacing from non-zero values. The Reed-Solomon
  // maximum still shows 1.0 E-7, the seeded accumulator's value.
  EXPECT_EQ(stats.labels().label19, "BER:    0.0 E-7");
  EXPECT_EQ(stats.labels().label20, "Viterbi BER max:   \t7.6  E-7");
  EXPECT_EQ(stats.labels().label21, "Viterbi BER min:   \t7.6  E-7");
  EXPECT_EQ(stats.labels().label22, "Reed-S. BER max:   \t1.0  E-7");
  EXPECT_EQ(stats.labels().label23, "Reed-S. BER min:   \t0.0 E-7");
  EXPECT_EQ(stats.labels().label24, "Reed-S. BER awg:   \t1.0  E-7");
  EXPECT_EQ(stats.labels().label25, "Sample number: 1");
  // Each series gains one point per sample, with x equal to the sample number.
  ASSERT_EQ(stats.series1().size(), 2u);
  EXPECT_EQ(stats.series1()[1].x, 1);
  EXPECT_DOUBLE_EQ(stats.series1()[1].y, 1e-7);
  EXPECT_EQ(stats.series1()[1].colour, kReedSolomonPointColour);
  EXPECT_EQ(stats.series2()[1].colour, kViterbiPointColour);
  EXPECT_DOUBLE_EQ(stats.series3()[1].y, 1e-7);
  EXPECT_EQ(stats.series3()[1].colour, kAveragePointColour);
}

TEST(BerStatisticsTest, ExtremesAndRunningAverage) {
  // With "," as the separator, the worked average is (1 + 5 + 124) / 2 * 1e-7 = 6.5e-6, shown as
  // "6,5  E-6". The seed 1 is included, while the divisor counts only the two samples.
  BerStatistics stats(",");
  stats.AddSample(2e-3, 5);
  stats.AddSample(4e-5, 124);
  EXPECT_DOUBLE_EQ(stats.viterbi_max(), 2e-3);
  EXPECT_DOUBLE_EQ(stats.viterbi_min(), 4e-5);
  EXPECT_DOUBLE_EQ(stats.reed_solomon_max(), 124e-7);
  EXPECT_DOUBLE_EQ(stats.reed_solomon_min(), 5e-7);
  EXPECT_DOUBLE_EQ(stats.average(), (1 + 5 + 124) / 2.0 * 1e-7);
  EXPECT_EQ(stats.labels().label19, "BER:   1,2  E-5");
  EXPECT_EQ(stats.labels().label23, "Reed-S. BER min:   \t5,0  E-7");
  EXPECT_EQ(stats.labels().label24, "Reed-S. BER awg:   \t6,5  E-6");
  // A single error gives the same per-sample BER as none: the minimum line shows the floor.
  stats.AddSample(1e-4, 1);
  EXPECT_EQ(stats.labels().label19, "BER:   1,0  E-7");
  // The floor text keeps "." even though this instance was given ",".
  EXPECT_EQ(stats.labels().label23, "Reed-S. BER min:   \t0.0 E-7");
}

TEST(BerStatisticsTest, The1201stSampleIsCountedThenResets) {
  BerStatistics stats;
  for (int i = 0; i < 1200; ++i) stats.AddSample(1e-4, 126975);
  EXPECT_EQ(stats.sample_counter(), 1200);
  // 1201 points: the seed point plus one for each of the 1200 samples.
  EXPECT_EQ(stats.series1().size(), 1201u);
  EXPECT_EQ(stats.labels().label25, "Sample number: 1200");
  const auto resets = stats.reset_count();
  stats.AddSample(1e-4, 126975);
  EXPECT_EQ(stats.reset_count(), resets + 1);
  // The 1201st sample is counted, which is why reset_count rises, and then the statistics are
  // erased at once.
  ExpectErasedState(stats);
  EXPECT_EQ(stats.labels().label18, "BER:   1.0  E-4");  // chart labels keep the last sample
}

TEST(BerStatisticsTest, ResetRestartsTheSeries) {
  BerStatistics stats;
  stats.AddSample(1e-3, 7);
  stats.AddSample(1e-3, 7);
  stats.Reset();
  ExpectErasedState(stats);
  stats.AddSample(1e-3, 0);
  // After Reset, numbering restarts, so the next sample plots at x 1 again.
  EXPECT_EQ(stats.series2().back().x, 1);
}

TEST(BerStatisticsTest, TheAverageLineKeepsItsSeriesColourThroughSamplesAndResets) {
  const auto expect_series_colour = [](const BerStatistics& stats) {
    for (const SeriesPoint& p : stats.series3()) {
      // Together with the kAveragePointColour check above, this requires that constant to equal
      // 0xFF8000.
      EXPECT_EQ(p.colour, Rgb::FromHex(0xFF8000)) << p.x;
    }
  };
  BerStatistics stats;
  for (std::uint32_t c = 0; c < 5; ++c) stats.AddSample(1e-4, c);
  ASSERT_EQ(stats.series3().size(), 6u);
  expect_series_colour(stats);
  // The 1201st sample resets on its own.
  for (int i = 5; i <= kBerSamplesBeforeReset; ++i) stats.AddSample(1e-4, 1);
  ASSERT_EQ(stats.series3().size(), 1u);
  stats.AddSample(1e-4, 2);
  expect_series_colour(stats);
  // Only the average line gives up the black start point.
  EXPECT_EQ(stats.series1()[0].colour, kStartPointColour);
}

}  // namespace
}  // namespace quadctl
