/*
 * Builds the statistics frame under the charts. It holds five BER lines stacked 14 pixels apart,
 * an S/N line with a bar ranging 0 ... 26 beside it, and a lock panel, each starting out as
 * "Erased", an empty bar or "S/N :". The setters reach the BER lines by index, ignore indices out
 * of range and pin the bar position to the bar's range.
 */
#include "statistics_panel.h"

#include "widget_helpers.h"

namespace quadctl::measuring::ui {

namespace {
constexpr std::array<const char*, 5> kNames = {"Label20", "Label21", "Label22", "Label23",
                                               "Label24"};
// Each caption belongs to the name at the same index in kNames.
constexpr std::array<const char*, 5> kCaptions = {
    "Viterbi BER max:   \tErased", "Viterbi BER min:   \tErased", "Reed-S. BER max:   \tErased",
    "Reed-S. BER min:   \tErased", "Reed-S. BER awg:   \tErased"};
}  // namespace

StatisticsPanel::StatisticsPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("Panel5");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  for (size_t i = 0; i < kNames.size(); ++i) {
    // The rows sit at y 4, 18, 32, 46 and 60. The fixed width replaces the width adjustSize gave
    // the starting caption, so longer texts set later still fit.
    lines_[i] = placeLabel(this, kNames[i], kCaptions[i], 8, 4 + static_cast<int>(i) * 14);
    lines_[i]->setFixedWidth(255);
  }
  snrLine_ = placeLabel(this, "Label26", "S/N :", 8, 78);
  snrLine_->setFixedWidth(88);
  snrBar_ = new QProgressBar(this);
  snrBar_->setObjectName("ProgressBar2");
  snrBar_->setRange(0, 26);
  snrBar_->setValue(0);
  snrBar_->setTextVisible(false);
  snrBar_->setGeometry(98, 79, 96, 12);
  lock_ = placeColourPanel(this, "Panel7", QRect(200, 74, 66, 20));
  lock_->setText("Erased");
  setPanelColour(lock_, QColor(0xE0, 0xE0, 0xD0));
}

void StatisticsPanel::setStatisticsLine(int index, const QString& text) {
  if (QLabel* label = statisticsLine(index)) label->setText(text);
}

QLabel* StatisticsPanel::statisticsLine(int index) const {
  // An index outside 0 ... 4 yields null, which makes setStatisticsLine do nothing.
  if (index < 0 || index >= static_cast<int>(lines_.size())) return nullptr;
  return lines_[static_cast<size_t>(index)];
}

void StatisticsPanel::setSnr(const QString& text, int barPosition) {
  snrLine_->setText(text);
  snrBar_->setValue(std::clamp(barPosition, 0, 26));
}

void StatisticsPanel::setLock(const QString& caption, QColor colour) {
  lock_->setText(caption);
  setPanelColour(lock_, colour);
}

}  // namespace quadctl::measuring::ui
