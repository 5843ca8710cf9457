#include "measuring/modulation_error.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadctl {
namespace {

// Every ideal point of the 64QAM grid `repeat` times, moved by (dx, dy).
std::vector<ConstellationSample> Grid64(int repeat, int dx = 0, int dy = 0) {
  const int offsets[] = {-91, -65, -39, -13, 13, 39, 65, 91};
  std::vector<ConstellationSample> points;
  for (int r = 0; r < repeat; ++r) {
    for (int x : offsets) {
      for (int y : offsets) points.push_back({x + dx, y + dy});
    }
  }
  return points;
}

TEST(ModulationErrorTest, WorkedFigures) {
  const ModulationError exact = MeasureModulationError(Grid64(8), ConstellationMask::k64Qam);
  EXPECT_EQ(exact.points, 512u);
  EXPECT_EQ(exact.mer_db, 60.0);
  EXPECT_EQ(exact.evm_percent, 0.0);
  EXPECT_EQ(ModulationErrorText(exact), "MER 60.0 dB   EVM 0.0 %");

  // By hand: per axis the mean square of 13, 39, 65, 91 is (169 + 1521 + 4225 + 8281) / 4 = 3549,
  // so a point's mean ideal energy is 7098; every error is 1. MER = 10 log10(7098) = 38.51 dB;
  // EVM = 100 * sqrt(1) / (sqrt(2) * 91) = 0.777 %.
  const ModulationError shifted = MeasureModulationError(Grid64(8, 1), ConstellationMask::k64Qam);
  EXPECT_EQ(shifted.mer_db, 38.5);
  EXPECT_EQ(shifted.evm_percent, 0.8);
  EXPECT_EQ(ModulationErrorText(shifted), "MER 38.5 dB   EVM 0.8 %");

  for (ConstellationMask wrong : {ConstellationMask::k16Qam, ConstellationMask::kQpsk}) {
    const ModulationError e = MeasureModulationError(Grid64(8, 1), wrong);
    ASSERT_TRUE(e.HasFigures());
    EXPECT_LT(*e.mer_db, 20.0) << MaskName(wrong);
  }
}

TEST(ModulationErrorTest, DecisionBoundariesGoToTheLargerOffset) {
  EXPECT_EQ(NearestReferenceOffset(26, ConstellationMask::k64Qam), 39);
  EXPECT_EQ(NearestReferenceOffset(-26, ConstellationMask::k64Qam), -39);
  EXPECT_EQ(NearestReferenceOffset(25, ConstellationMask::k64Qam), 13);
  EXPECT_EQ(NearestReferenceOffset(0, ConstellationMask::k64Qam), 13);
  EXPECT_EQ(NearestReferenceOffset(54, ConstellationMask::k16Qam), 81);
  EXPECT_EQ(NearestReferenceOffset(127, ConstellationMask::k16Qam), 81);
  EXPECT_EQ(NearestReferenceOffset(0, ConstellationMask::kQpsk), 60);
  EXPECT_EQ(NearestReferenceOffset(-128, ConstellationMask::kQpsk), -60);

  // 512 points at x = 26 are decided to 39: each is 13 off in x, on the ideal in y.
  std::vector<ConstellationSample> boundary(512, ConstellationSample{26, 39});
  const ModulationError e = MeasureModulationError(boundary, ConstellationMask::k64Qam);
  EXPECT_EQ(e.mer_db, 12.6);  // 10 log10((39^2 + 39^2) / 13^2) = 10 log10(18) = 12.55
}

TEST(ModulationErrorTest, TooFewPointsGiveNoFigure) {
  std::vector<ConstellationSample> points = Grid64(8);
  points.resize(499);
  const ModulationError few = MeasureModulationError(points, ConstellationMask::k64Qam);
  EXPECT_FALSE(few.HasFigures());
  EXPECT_EQ(few.points, 499u);
  EXPECT_EQ(ModulationErrorText(few), "MER/EVM: too few points (499)");

  const ModulationError none = MeasureModulationError({}, ConstellationMask::kQpsk);
  EXPECT_FALSE(none.mer_db.has_value());
  EXPECT_EQ(ModulationErrorText(none), "MER/EVM: too few points (0)");

  points.push_back({0, 0});
  EXPECT_TRUE(MeasureModulationError(points, ConstellationMask::k64Qam).HasFigures());
}

}  // namespace
}  // namespace quadctl
