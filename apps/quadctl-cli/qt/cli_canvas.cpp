/*
 * Paints the constellation canvas into an image of kCanvasSize pixels square and saves it as a
 * PNG. The mask drawing supplies the background, axes, reference crosses, grid and label, and each
 * decoded sample becomes a short line from PlotConstellationPoint, drawn last in the point colour.
 */
#include "apps/quadctl-cli/qt/cli_canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "measuring/constellation_mask.h"

namespace quadctl::link {

namespace {

QColor ToQColor(Rgb c) {
  return QColor(c.red, c.green, c.blue);
}

void DrawLines(QPainter& painter, const std::vector<CanvasLine>& lines, Rgb colour, int width) {
  painter.setPen(QPen(ToQColor(colour), width));
  for (const CanvasLine& l : lines) painter.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
}

}  // namespace

// Layers are painted background, axes, crosses, grid, label, then points, so later layers cover
// earlier ones and the samples stay on top. The return value is whatever QImage::save reports.
bool WriteConstellationPng(const std::string& path, int mask,
                           const quadctl::ConstellationCapture& capture) {
  QImage image(kCanvasSize, kCanvasSize, QImage::Format_RGB32);
  const MaskDrawing drawing = DrawConstellationMask(mask);
  QPainter painter(&image);
  painter.fillRect(0, 0, drawing.fill_size, drawing.fill_size, ToQColor(drawing.background));
  DrawLines(painter, drawing.axis_lines, drawing.axis_colour, 1);
  DrawLines(painter, drawing.reference_crosses, drawing.reference_colour, 1);
  DrawLines(painter, drawing.grid_lines, drawing.grid_colour, 1);
  QFont font(QString::fromStdString(drawing.label.font_family), drawing.label.point_size);
  font.setBold(drawing.label.bold);
  painter.setFont(font);
  painter.setPen(ToQColor(drawing.label.colour));
  painter.drawText(QRect(drawing.label.position.x, drawing.label.position.y, 200, 30),
                   Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(drawing.label.text));
  std::vector<CanvasLine> points;
  points.reserve(capture.samples.size());
  for (const ConstellationSample& s : capture.samples) {
    points.push_back(PlotConstellationPoint(s.x, s.y));
  }
  DrawLines(painter, points, kPointColour, kPointPenWidth);
  // The painter is ended before saving so all painting is finished in the image first.
  painter.end();
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace quadctl::link
