// The group "  General Controls  ": Reset with its indicator, "Do not send TS", the ASI output
// selector Out 1 to Out 4 with Store, and the hint that replaces the selector for units with IP
// outputs.
#pragma once

#include <QGroupBox>
#include <array>

class QLabel;
class QPushButton;
class QToolButton;

namespace quadctl::ui {

class IndicatorPanel;

class GeneralControlsGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit GeneralControlsGroup(QWidget* parent = nullptr);

  // Shows Out 1..4, Store and Label50 (true) or Label51 (false).
  void setAsiSelectorVisible(bool visible);
  // Puts Out n (1..4) down.
  void pressOutput(int button);

  QPushButton* resetButton() const { return reset_; }
  IndicatorPanel* resetIndicator() const { return resetIndicator_; }
  QPushButton* tsOffButton() const { return tsOff_; }
  QToolButton* outButton(int button) const { return outs_[static_cast<std::size_t>(button - 1)]; }
  QToolButton* storeButton() const { return store_; }
  QLabel* selectorLabel() const { return label50_; }
  QLabel* ipOutputHint() const { return label51_; }

 Q_SIGNALS:
  // Out n was clicked (n is the button now down).
  void outputClicked(int button);

 private:
  QPushButton* reset_;
  IndicatorPanel* resetIndicator_;
  QPushButton* tsOff_;
  std::array<QToolButton*, 4> outs_{};
  QToolButton* store_;
  QLabel* label50_;
  QLabel* label51_;
};

}  // namespace quadctl::ui
