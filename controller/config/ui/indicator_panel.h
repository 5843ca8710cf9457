// A small coloured panel with a centred caption and an integer tag (lock, power, activity and
// reset indicators).
#pragma once

#include <QLabel>
#include <cstdint>

namespace quadctl::ui {

QColor Rgb(std::uint32_t rgb);
void SetBackground(QWidget* widget, std::uint32_t rgb);
std::uint32_t BackgroundOf(const QWidget* widget);

class IndicatorPanel : public QLabel {
  Q_OBJECT
 public:
  explicit IndicatorPanel(QWidget* parent = nullptr);

  void setColour(std::uint32_t rgb);
  std::uint32_t colour() const { return colour_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }

 private:
  std::uint32_t colour_ = 0;
  int tag_ = 0;
};

}  // namespace quadctl::ui
