/*
 * Builds the coordinates of the constellation mask painted behind captured points. LayoutOf picks
 * the reference count and spacing per constellation. The axis cross, one cross per ideal point,
 * and a grid whose cells centre on those points are then laid out symmetrically about the canvas
 * centre. PlotConstellationPoint maps one sample onto the same canvas.
 */
#include "measuring/constellation_mask.h"

namespace quadctl {
namespace {

struct MaskLayout {
  int points_per_axis;
  int spacing;
  const char* label;
};

constexpr int kCrossArm = 4;
constexpr int kAxisStart = 20;
constexpr int kAxisEnd = 280;

MaskLayout LayoutOf(ConstellationMask mask) {
  switch (mask) {
    case ConstellationMask::kQpsk:
      return {2, 120, "  QPSK"};
    case ConstellationMask::k16Qam:
      return {4, 54, " 16QAM"};
    case ConstellationMask::k64Qam:
    default:
      return {8, 26, " 64QAM"};
  }
}

void AddCrosses(MaskDrawing& drawing, const MaskLayout& layout) {
  const int n = layout.points_per_axis;
  const int s = layout.spacing;
  // The first reference lies n/2 - 1 spacings plus half a spacing from the centre: 16QAM gives 150
  // - 54 - 27 = 69, so references sit at 69, 123, 177 and 231.
  const int first = kCanvasCentre - (n / 2 - 1) * s - s / 2;
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      const int x = first + column * s;
      const int y = first + row * s;
      drawing.reference_crosses.push_back({{x - kCrossArm, y}, {x + kCrossArm, y}});
      drawing.reference_crosses.push_back({{x, y - kCrossArm}, {x, y + kCrossArm}});
    }
  }
}

void AddGrid(MaskDrawing& drawing, const MaskLayout& layout) {
  const int n = layout.points_per_axis;
  const int s = layout.spacing;
  // Grid lines lie half a spacing on either side of each reference; for QPSK, low is 30 and high
  // is 270, with a middle line at 150.
  const int low = kCanvasCentre - (n / 2) * s;
  const int high = low + n * s;
  for (int i = 0; i <= n; ++i) {
    const int at = low + i * s;
    drawing.grid_lines.push_back({{low, at}, {high, at}});
    drawing.grid_lines.push_back({{at, low}, {at, high}});
  }
}

}  // namespace

MaskDrawing DrawConstellationMask(ConstellationMask mask) {
  const MaskLayout layout = LayoutOf(mask);
  MaskDrawing drawing;
  drawing.axis_lines = {{{kAxisStart, kCanvasCentre}, {kAxisEnd, kCanvasCentre}},
                        {{kCanvasCentre, kAxisStart}, {kCanvasCentre, kAxisEnd}}};
  AddCrosses(drawing, layout);
  AddGrid(drawing, layout);
  drawing.label = {{20, 5}, layout.label, "Times New Roman", 12, true, Rgb::FromHex(0xA04040)};
  return drawing;
}

MaskDrawing DrawConstellationMask(int mask_index) {
  switch (mask_index) {
    case 0:
      return DrawConstellationMask(ConstellationMask::kQpsk);
    case 1:
      return DrawConstellationMask(ConstellationMask::k16Qam);
    default:
      return DrawConstellationMask(ConstellationMask::k64Qam);
  }
}

CanvasLine PlotConstellationPoint(int x, int y) {
  // Sample (0, 0) becomes the line from (149, 150) to (150, 150); y is negated because canvas y
  // points down.
  return {{kCanvasCentre - 1 + x, kCanvasCentre - y}, {kCanvasCentre + x, kCanvasCentre - y}};
}

}  // namespace quadctl
