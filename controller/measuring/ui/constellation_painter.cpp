/*
 * Translates the core's mask and sample descriptions into canvas calls. Rgb values and CanvasLine
 * end points become Qt colours and segments. The mask is painted in layers, from a white fill up
 * to its label, and sample lines become filled rectangles. The order of the layers matters because
 * each later layer overwrites the pixels of the earlier ones where they overlap.
 */
#include "constellation_painter.h"

#include <algorithm>

namespace quadctl::measuring::ui {

namespace {

QColor toQColor(Rgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

std::vector<ConstellationCanvas::Segment> segments(const std::vector<CanvasLine>& lines) {
  std::vector<ConstellationCanvas::Segment> out;
  out.reserve(lines.size());
  for (const CanvasLine& l : lines) out.push_back({l.from.x, l.from.y, l.to.x, l.to.y});
  return out;
}

// Point sizes are meant for a 96-dpi screen; pixel sizes keep the text the same on any screen.
QFont canvasFont(const CanvasText& text) {
  QFont font(QString::fromStdString(text.font_family));
  // This converts points to pixels at 96 dpi, rounded to the nearest pixel: 8 pt gives (768 + 36)
  // / 72 = 11 pixels. The max keeps a zero or negative size at one pixel.
  font.setPixelSize(std::max(1, (text.point_size * 96 + 36) / 72));
  font.setBold(text.bold);
  return font;
}

}  // namespace

void paintMask(ConstellationCanvas& canvas, const MaskDrawing& drawing) {
  // White comes first so that any part of the bitmap outside the fill_size square stays white. Of
  // the three line layers, the grid is drawn last, so it covers the axes and crosses where they
  // meet.
  canvas.fill(QColor(Qt::white));
  canvas.fillRects({QRect(0, 0, drawing.fill_size, drawing.fill_size)},
                   toQColor(drawing.background));
  canvas.drawSegments(segments(drawing.axis_lines), toQColor(drawing.axis_colour), 1);
  canvas.drawSegments(segments(drawing.reference_crosses), toQColor(drawing.reference_colour), 1);
  canvas.drawSegments(segments(drawing.grid_lines), toQColor(drawing.grid_colour), 1);
  canvas.drawText(drawing.label.position.x, drawing.label.position.y,
                  QString::fromStdString(drawing.label.text), canvasFont(drawing.label),
                  toQColor(drawing.label.colour));
}

QRect thickLineRect(const CanvasLine& line, int width) {
  const int left = std::min(line.from.x, line.to.x);
  const int right = std::max(line.from.x, line.to.x);
  const int top = std::min(line.from.y, line.to.y);
  const int bottom = std::max(line.from.y, line.to.y);
  // These are the rows or columns added beyond the line itself, and a width of 0 or 1 adds none;
  // for example, width 3 on a horizontal line at y = 100 covers rows 98 to 100, both inclusive.
  const int across = std::max(width, 1) - 1;
  if (top == bottom) return QRect(QPoint(left, top - across), QPoint(right, bottom));
  if (left == right) return QRect(QPoint(left - across, top), QPoint(right, bottom));
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void plotLines(ConstellationCanvas& canvas, const std::vector<CanvasLine>& lines, int width,
               Rgb colour) {
  std::vector<QRect> rects;
  rects.reserve(lines.size());
  for (const CanvasLine& line : lines) rects.push_back(thickLineRect(line, width));
  canvas.fillRects(rects, toQColor(colour));
}

}  // namespace quadctl::measuring::ui
