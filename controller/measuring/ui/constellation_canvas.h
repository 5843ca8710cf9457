#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

namespace quadctl::measuring::ui {

// The 300 x 300 constellation bitmap. Points are painted straight into the image and kept nowhere
// else, so redrawing the mask is the only way to erase them.
class ConstellationCanvas : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 300;

  struct Segment {
    int x1, y1, x2, y2;
  };

  explicit ConstellationCanvas(QWidget* parent = nullptr);

  void fill(QColor colour);
  void drawSegments(const std::vector<Segment>& segments, QColor colour, int width);
  // Text whose top-left corner is at (x, y), like the canvas text call it replaces.
  void drawText(int x, int y, const QString& text, const QFont& font, QColor colour);
  // Solid rectangles, clipped to the bitmap; a plotted sample is one small rectangle.
  void fillRects(const std::vector<QRect>& rects, QColor colour);

  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace quadctl::measuring::ui
