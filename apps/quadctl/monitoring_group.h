// The group "  Device Monitoring / Programming  ": the read/programme button, the choice between
// repetition and single reading, and the activity indicator of the read cycle.
#pragma once

#include <QGroupBox>

class QPushButton;
class QRadioButton;

namespace quadctl::ui {

class IndicatorPanel;

class MonitoringGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit MonitoringGroup(QWidget* parent = nullptr);

  // Shows the monitoring mode without running the radio buttons' action.
  void showRepetition(bool on);

  QPushButton* mainButton() const { return main_; }
  QRadioButton* repetitionButton() const { return repetition_; }
  QRadioButton* singleButton() const { return single_; }
  IndicatorPanel* activityIndicator() const { return activity_; }

 private:
  QPushButton* main_;
  QRadioButton* repetition_;
  QRadioButton* single_;
  IndicatorPanel* activity_;
};

}  // namespace quadctl::ui
