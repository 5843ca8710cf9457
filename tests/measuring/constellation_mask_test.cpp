/*
 * Checks DrawConstellationMask, which builds by index the QPSK, 16QAM or 64QAM reference crosses,
 * grid, axes and label as canvas lines. It also checks PlotConstellationPoint, which maps a signed
 * sample to a one-pixel segment on the same canvas.
 */
#include "measuring/constellation_mask.h"

#include <gtest/gtest.h>

#include <set>

namespace quadctl {
namespace {

// Centres of the reference crosses as offsets from the canvas centre, x only (rows repeat).
std::set<int> CrossOffsets(const MaskDrawing& d) {
  // Only the horizontal arm of each cross is read, and both its x and y offsets go into one set.
  // This works only while rows use the same offsets as columns.
  std::set<int> offsets;
  for (const CanvasLine& line : d.reference_crosses) {
    if (line.from.y == line.to.y) {
      EXPECT_EQ(line.to.x - line.from.x, 8);
      offsets.insert((line.from.x + line.to.x) / 2 - kCanvasCentre);
      offsets.insert(line.from.y - kCanvasCentre);
    }
  }
  return offsets;
}

// Horizontal and vertical line coordinates are merged, which matches a square grid.
std::set<int> GridPositions(const MaskDrawing& d) {
  std::set<int> at;
  for (const CanvasLine& line : d.grid_lines) {
    if (line.from.y == line.to.y) at.insert(line.from.y);
    if (line.from.x == line.to.x) at.insert(line.from.x);
  }
  return at;
}

TEST(ConstellationMaskTest, ReferencePointsAndGridOfEachMask) {
  const MaskDrawing qpsk = DrawConstellationMask(0);
  // Two lines per cross, and n × n crosses.
  EXPECT_EQ(qpsk.reference_crosses.size(), 2u * 2 * 2);
  EXPECT_EQ(CrossOffsets(qpsk), (std::set<int>{-60, 60}));
  // The grid steps by twice the reference offset: 120 for QPSK, 54 for 16QAM and 26 for 64QAM,
  // always centred on 150.
  EXPECT_EQ(GridPositions(qpsk), (std::set<int>{30, 150, 270}));
  EXPECT_EQ(qpsk.label.text, "  QPSK");

  const MaskDrawing qam16 = DrawConstellationMask(ConstellationMask::k16Qam);
  EXPECT_EQ(qam16.reference_crosses.size(), 4u * 4 * 2);
  EXPECT_EQ(CrossOffsets(qam16), (std::set<int>{-81, -27, 27, 81}));
  EXPECT_EQ(GridPositions(qam16), (std::set<int>{42, 96, 150, 204, 258}));
  EXPECT_EQ(qam16.label.text, " 16QAM");

  const MaskDrawing qam64 = DrawConstellationMask(2);
  EXPECT_EQ(qam64.reference_crosses.size(), 8u * 8 * 2);
  EXPECT_EQ(CrossOffsets(qam64), (std::set<int>{-91, -65, -39, -13, 13, 39, 65, 91}));
  EXPECT_EQ(GridPositions(qam64), (std::set<int>{46, 72, 98, 124, 150, 176, 202, 228, 254}));
  EXPECT_EQ(qam64.grid_lines.front(), (CanvasLine{{46, 46}, {254, 46}}));
  EXPECT_EQ(qam64.label.text, " 64QAM");
  EXPECT_EQ(qam64.label.position, (CanvasPoint{20, 5}));
  EXPECT_EQ(qam64.label.colour, Rgb::FromHex(0xA04040));

  // Index 7 draws the same mask label as index 2.
  EXPECT_EQ(DrawConstellationMask(7).label.text, " 64QAM");
}

TEST(ConstellationMaskTest, AxisCross) {
  const MaskDrawing d = DrawConstellationMask(1);
  EXPECT_EQ(d.axis_lines,
            (std::vector<CanvasLine>{{{20, 150}, {280, 150}}, {{150, 20}, {150, 280}}}));
  EXPECT_EQ(d.axis_colour, Rgb::FromHex(0x909090));
  EXPECT_EQ(d.background, Rgb::FromHex(0xEFEFEF));
}

TEST(ConstellationMaskTest, PointsPlotOneToOneWithYUp) {
  // A sample (x, y) becomes the segment (149 + x, 150 − y) to (150 + x, 150 − y). For example,
  // −128 gives column 21 and y = 127 gives row 23.
  EXPECT_EQ(PlotConstellationPoint(-128, 0), (CanvasLine{{21, 150}, {22, 150}}));
  EXPECT_EQ(PlotConstellationPoint(127, 0), (CanvasLine{{276, 150}, {277, 150}}));
  EXPECT_EQ(PlotConstellationPoint(0, 127), (CanvasLine{{149, 23}, {150, 23}}));
  EXPECT_EQ(PlotConstellationPoint(0, -128), (CanvasLine{{149, 278}, {150, 278}}));
}

}  // namespace
}  // namespace quadctl
