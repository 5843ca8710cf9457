// The constellation canvas: the three masks as pixels, and plotted samples that accumulate
// until the mask is drawn again.
#include <gtest/gtest.h>

#include "measuring/constellation_mask.h"
#include "measuring/ui/constellation_painter.h"

namespace quadctl::measuring::ui {
namespace {

const QRgb kBackground = qRgb(0xEF, 0xEF, 0xEF);
const QRgb kAxis = qRgb(0x90, 0x90, 0x90);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(0xFF, 0, 0);

// Forces alpha to opaque, so stored pixels compare equal to the opaque qRgb constants.
QRgb At(const ConstellationCanvas& c, int x, int y) {
  return c.image().pixel(x, y) | 0xFF000000;
}

struct MaskCase {
  int index;
  int n;
  int s;
};

class MaskPixels : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskPixels, CrossesGridAxisAndBackground) {
  const MaskCase m = GetParam();
  ConstellationCanvas canvas;
  paintMask(canvas, DrawConstellationMask(m.index));
  // For 64QAM: first = 150 − 3·26 − 13 = 59, the −91 cross. g = 150 − 4·26 = 46 and G = 46 + 8·26
  // = 254 are the outer grid lines.
  const int first = 150 - (m.n / 2 - 1) * m.s - m.s / 2;
  const int g = 150 - (m.n / 2) * m.s;
  const int G = g + m.n * m.s;
  for (int k = 0; k < m.n; ++k) {
    for (int j = 0; j < m.n; ++j) {
      const int x = first + j * m.s;
      const int y = first + k * m.s;
      EXPECT_EQ(At(canvas, x, y), kBlack) << x << "," << y;
      // Arms reach 4 pixels left and up but only 3 right and down. The diagonal and 6 pixels out
      // stay background.
      EXPECT_EQ(At(canvas, x - 4, y), kBlack);
      EXPECT_EQ(At(canvas, x + 3, y), kBlack);
      EXPECT_EQ(At(canvas, x, y - 4), kBlack);
      EXPECT_EQ(At(canvas, x, y + 3), kBlack);
      EXPECT_EQ(At(canvas, x + 2, y + 2), kBackground) << "between the arms";
      EXPECT_EQ(At(canvas, x + 6, y), kBackground) << "beyond the arm";
    }
  }
  for (int i = 0; i <= m.n; ++i) {
    const int line = g + i * m.s;
    // Each grid line is probed one pixel inside the grid, away from the crossings.
    EXPECT_EQ(At(canvas, line, g + 1), kBlack) << "vertical grid line " << line;
    EXPECT_EQ(At(canvas, g + 1, line), kBlack) << "horizontal grid line " << line;
    EXPECT_EQ(At(canvas, line, G - 1), kBlack);
  }
  EXPECT_EQ(At(canvas, g - 1, g - 1), kBackground);
  EXPECT_EQ(At(canvas, G + 2, G + 2), kBackground);
  // The axis cross shows outside the grid.
  EXPECT_EQ(At(canvas, 20, 150), kAxis);
  EXPECT_EQ(At(canvas, 150, 279), kAxis);
  EXPECT_EQ(At(canvas, 150, 10), kBackground);
  EXPECT_EQ(At(canvas, 290, 150), kBackground);
}

// Mask index, then points per axis and spacing, matching the offsets in the mask test.
INSTANTIATE_TEST_SUITE_P(AllMasks, MaskPixels,
                         ::testing::Values(MaskCase{0, 2, 120}, MaskCase{1, 4, 54},
                                           MaskCase{2, 8, 26}));

TEST(MaskName, IsWrittenTopLeftInItsColour) {
  ConstellationCanvas canvas;
  paintMask(canvas, DrawConstellationMask(0));
  int named = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 110; ++x) {
      const QColor c = canvas.image().pixelColor(x, y);
      // Counts reddish pixels rather than the exact label colour, so shaded text pixels also
      // count.
      if (c.red() > c.green() + 30 && std::abs(c.green() - c.blue()) < 10) ++named;
    }
  }
  EXPECT_GT(named, 30);
  // Nothing of the name reaches below the first grid line's top.
  for (int x = 0; x < 300; ++x) EXPECT_NE(At(canvas, x, 29), qRgb(0xA0, 0x40, 0x40));
}

TEST(SamplePlot, DotsAreTwoByTwoAtTheirSampleUnitsAndMirrorY) {
  ConstellationCanvas canvas;
  paintMask(canvas, DrawConstellationMask(2));
  plotLines(canvas,
            {PlotConstellationPoint(-128, 127), PlotConstellationPoint(127, -128),
             PlotConstellationPoint(13, 13)},
            kPointPenWidth, kPointColour);
  // -128 and 127 reach the columns 21 ... 22 and 276 ... 277; positive y points up.
  for (int x : {21, 22}) {
    EXPECT_EQ(At(canvas, x, 22), kRed);
    EXPECT_EQ(At(canvas, x, 23), kRed);
  }
  EXPECT_NE(At(canvas, 20, 23), kRed);
  EXPECT_NE(At(canvas, 23, 23), kRed);
  EXPECT_NE(At(canvas, 21, 24), kRed);
  EXPECT_NE(At(canvas, 21, 21), kRed);
  for (int x : {276, 277}) EXPECT_EQ(At(canvas, x, 277), kRed);
  // (13, 13) becomes columns 162–163 on row 137, so rows 136 and 137 turn red.
  EXPECT_EQ(At(canvas, 162, 136), kRed);
  EXPECT_EQ(At(canvas, 163, 137), kRed);
}

TEST(SamplePlot, CapturesAccumulateUntilTheMaskIsDrawnAgain) {
  ConstellationCanvas canvas;
  paintMask(canvas, DrawConstellationMask(2));
  plotLines(canvas, {PlotConstellationPoint(39, 39)}, kPointPenWidth, kPointColour);
  plotLines(canvas, {PlotConstellationPoint(-65, -91)}, kPointPenWidth, kPointColour);
  // (39, 39) lands at row 111 (rows 110–111) and (−65, −91) at row 241. Both stay red until
  // paintMask repaints the whole canvas.
  EXPECT_EQ(At(canvas, 188, 110), kRed);
  EXPECT_EQ(At(canvas, 84, 241), kRed);
  paintMask(canvas, DrawConstellationMask(1));
  EXPECT_NE(At(canvas, 188, 110), kRed);
  EXPECT_NE(At(canvas, 84, 241), kRed);
}

TEST(SamplePlot, PointsOffTheBitmapAreClipped) {
  ConstellationCanvas canvas;
  paintMask(canvas, DrawConstellationMask(2));
  const QImage before = canvas.image();
  plotLines(canvas, {CanvasLine{{-5, -5}, {-4, -5}}, CanvasLine{{300, 301}, {301, 301}}},
            kPointPenWidth, kPointColour);
  // Segments lying wholly outside the image leave every pixel unchanged.
  EXPECT_EQ(canvas.image(), before);
}

TEST(ThickLine, CoversItsLengthAndItsWidthAboveIt) {
  // The rectangle spans the segment in either direction, and the width extends upward from a
  // horizontal line or leftward from a vertical one. For example, (10, 20)–(10, 25) at width 3
  // covers x 8 to 10 and 6 rows.
  EXPECT_EQ(thickLineRect(CanvasLine{{149, 150}, {150, 150}}, 2), QRect(149, 149, 2, 2));
  EXPECT_EQ(thickLineRect(CanvasLine{{150, 150}, {149, 150}}, 2), QRect(149, 149, 2, 2));
  EXPECT_EQ(thickLineRect(CanvasLine{{10, 20}, {10, 25}}, 3), QRect(8, 20, 3, 6));
  EXPECT_EQ(thickLineRect(CanvasLine{{5, 5}, {5, 5}}, 1), QRect(5, 5, 1, 1));
}

}  // namespace
}  // namespace quadctl::measuring::ui
