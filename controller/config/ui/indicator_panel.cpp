/*
 * Converts packed 0xRRGGBB values to QColor and paints them as a widget's background. The
 * indicator label gets a centred, sunken look and remembers its colour alongside the palette.
 */
#include "indicator_panel.h"

#include <QPalette>

namespace quadctl::ui {

QColor Rgb(std::uint32_t rgb) {
  // Splits the packed value into its three bytes, e.g. 0x123456 gives red 0x12, green 0x34, blue
  // 0x56; the top byte is ignored.
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void SetBackground(QWidget* widget, std::uint32_t rgb) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Rgb(rgb));
  palette.setColor(QPalette::Base, Rgb(rgb));
  palette.setColor(QPalette::Button, Rgb(rgb));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

std::uint32_t BackgroundOf(const QWidget* widget) {
  // Masks off the alpha byte, so the result has the same 24-bit form that SetBackground takes.
  return widget->palette().color(QPalette::Window).rgb() & 0xFFFFFFu;
}

IndicatorPanel::IndicatorPanel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setColour(0xF0F0EA);
}

void IndicatorPanel::setColour(std::uint32_t rgb) {
  colour_ = rgb;
  SetBackground(this, rgb);
}

}  // namespace quadctl::ui
