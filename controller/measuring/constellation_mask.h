#pragma once

#include <string>
#include <vector>

#include "common/rgb.h"
#include "protocol/tps_codes.h"

namespace quadctl {

// Canvas coordinates in pixels; y points down, the centre is (150, 150).
struct CanvasPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

struct CanvasLine {
  CanvasPoint from;
  CanvasPoint to;
  friend bool operator==(const CanvasLine&, const CanvasLine&) = default;
};

// One mask per named constellation; its value is the constellation's TPS code.
enum class ConstellationMask {
  kQpsk = static_cast<int>(protocol::Constellation::Qpsk),
  k16Qam = static_cast<int>(protocol::Constellation::Qam16),
  k64Qam = static_cast<int>(protocol::Constellation::Qam64)
};

// The mask of a TPS constellation code (0 QPSK, 1 16QAM, 2 64QAM); the reserved code, and any
// other, take 64QAM.
inline ConstellationMask MaskForConstellation(int code) {
  using protocol::Constellation;
  return code == static_cast<int>(Constellation::Qpsk)    ? ConstellationMask::kQpsk
         : code == static_cast<int>(Constellation::Qam16) ? ConstellationMask::k16Qam
                                                          : ConstellationMask::k64Qam;
}

inline constexpr int kCanvasSize = 300;
inline constexpr int kCanvasCentre = 150;

struct CanvasText {
  CanvasPoint position;
  std::string text;
  std::string font_family;
  int point_size = 0;
  bool bold = false;
  Rgb colour;
};

// Draw_Constellation_Mask as ready coordinates; the painter draws, in this order, the filled
// background square, the axis cross, the reference crosses, the grid, the label. All lines are
// 1 pixel wide. Afterwards the pen is black and 1 pixel wide.
struct MaskDrawing {
  int fill_size = kCanvasSize;  // square from (0, 0)
  Rgb background = Rgb::FromHex(0xEFEFEF);
  Rgb axis_colour = Rgb::FromHex(0x909090);
  std::vector<CanvasLine> axis_lines;
  Rgb reference_colour = Rgb::FromHex(0x000000);
  std::vector<CanvasLine> reference_crosses;  // two lines per reference point
  Rgb grid_colour = Rgb::FromHex(0x000000);
  std::vector<CanvasLine> grid_lines;
  CanvasText label;
};

// Mask index 0 QPSK, 1 16QAM, 2 64QAM; any other index draws the 64QAM mask (the default).
MaskDrawing DrawConstellationMask(int mask_index);
MaskDrawing DrawConstellationMask(ConstellationMask mask);

inline constexpr int kPointPenWidth = 2;
inline constexpr Rgb kPointColour = Rgb::FromHex(0xFF0000);

// Plot_Constellation_Point: the 2-pixel red line for one sample, values plotted 1:1, positive
// y up. x = -128 covers pixels 21 ... 22, x = 127 covers 276 ... 277.
CanvasLine PlotConstellationPoint(int x, int y);

}  // namespace quadctl
