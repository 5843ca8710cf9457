/*
 * Keeps the constellation as an off-screen 300 x 300 RGB32 image. Each drawing call paints into
 * that image with its own short-lived QPainter and then schedules a repaint, while paintEvent only
 * copies the image onto the widget. Drawings therefore pile up on each other until fill overwrites
 * the whole bitmap, which starts out white.
 */
#include "constellation_canvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace quadctl::measuring::ui {

ConstellationCanvas::ConstellationCanvas(QWidget* parent)
    : QWidget(parent), image_(kSize, kSize, QImage::Format_RGB32) {
  setObjectName("Image1");
  setFixedSize(kSize, kSize);
  image_.fill(Qt::white);
}

void ConstellationCanvas::fill(QColor colour) {
  image_.fill(colour);
  update();
}

void ConstellationCanvas::drawSegments(const std::vector<Segment>& segments, QColor colour,
                                       int width) {
  QPainter painter(&image_);
  QPen pen(colour, width);
  // Flat caps keep the drawn end points where the integer grid puts them, as a raster line does.
  pen.setCapStyle(width > 1 ? Qt::FlatCap : Qt::SquareCap);
  painter.setPen(pen);
  for (const Segment& s : segments) painter.drawLine(s.x1, s.y1, s.x2, s.y2);
  update();
}

void ConstellationCanvas::drawText(int x, int y, const QString& text, const QFont& font,
                                   QColor colour) {
  QPainter painter(&image_);
  painter.setFont(font);
  painter.setPen(colour);
  const QFontMetrics metrics(font);
  // QPainter::drawText takes a baseline point, so adding the font's ascent turns the caller's
  // top-left y into a baseline; for example, with an ascent of 11, y = 20 puts the baseline at 31.
  painter.drawText(x, y + metrics.ascent(), text);
  update();
}

void ConstellationCanvas::fillRects(const std::vector<QRect>& rects, QColor colour) {
  QPainter painter(&image_);
  for (const QRect& r : rects) painter.fillRect(r, colour);
  update();
}

void ConstellationCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

}  // namespace quadctl::measuring::ui
