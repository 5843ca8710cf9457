#pragma once

#include <vector>

#include "measuring/constellation_mask.h"
#include "measuring/ui/constellation_canvas.h"

namespace quadctl::measuring::ui {

// Draws a mask the core laid out: background, axis cross, reference crosses, grid, name.
void paintMask(ConstellationCanvas& canvas, const MaskDrawing& drawing);

// The pixels a straight line of `width` pixels covers: the columns (rows) from one end to the
// other, and `width` rows (columns) across, the line's own row (column) being the last of them.
// Diagonal lines get their bounding box.
QRect thickLineRect(const CanvasLine& line, int width);

// Plots sample lines (see PlotConstellationPoint) onto the bitmap, over whatever it shows.
void plotLines(ConstellationCanvas& canvas, const std::vector<CanvasLine>& lines, int width,
               Rgb colour);

}  // namespace quadctl::measuring::ui
