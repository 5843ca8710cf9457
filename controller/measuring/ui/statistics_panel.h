#pragma once

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <array>

namespace quadctl::measuring::ui {

// The statistics block under the charts: five BER lines (`Label20` ... `Label24`), the S/N line
// `Label26` with its bar `ProgressBar2`, and the lock panel `Panel7`.
class StatisticsPanel : public QFrame {
  Q_OBJECT
 public:
  explicit StatisticsPanel(QWidget* parent);

  void setStatisticsLine(int index, const QString& text);  // 0 ... 4 for Label20 ... Label24
  void setSnr(const QString& text, int barPosition);
  void setLock(const QString& caption, QColor colour);

  QLabel* statisticsLine(int index) const;
  QLabel* snrLine() const { return snrLine_; }
  QProgressBar* snrBar() const { return snrBar_; }
  QLabel* lockPanel() const { return lock_; }

 private:
  std::array<QLabel*, 5> lines_{};
  QLabel* snrLine_ = nullptr;
  QProgressBar* snrBar_ = nullptr;
  QLabel* lock_ = nullptr;
};

}  // namespace quadctl::measuring::ui
