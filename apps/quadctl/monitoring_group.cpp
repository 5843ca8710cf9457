/*
 * Builds the monitoring group box at fixed geometry with named child widgets. The Repetition and
 * Single radio buttons are exclusive through a QButtonGroup, with Single checked at start.
 * showRepetition sets the check and enables the main button only in Single mode.
 */
#include "monitoring_group.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "config/panel_rules.h"
#include "config/ui/indicator_panel.h"

namespace quadctl::ui {

MonitoringGroup::MonitoringGroup(QWidget* parent)
    : QGroupBox("  Device Monitoring / Programming  ", parent),
      main_(new QPushButton("Read Settings from Device", this)),
      repetition_(new QRadioButton("Repetition Time 1 sec", this)),
      single_(new QRadioButton("Single", this)),
      activity_(new IndicatorPanel(this)) {
  setObjectName("GroupBox3");
  main_->setObjectName("Button11");
  repetition_->setObjectName("RadioButton3");
  single_->setObjectName("RadioButton4");
  activity_->setObjectName("Panel9");

  main_->setGeometry(8, 20, 169, 25);
  repetition_->setGeometry(8, 50, 150, 17);
  single_->setGeometry(8, 70, 100, 17);
  activity_->setGeometry(140, 73, 30, 10);
  activity_->setColour(panel::kActivityIdleColour);
  auto* group = new QButtonGroup(this);
  group->addButton(repetition_);
  group->addButton(single_);
  single_->setChecked(true);
}

void MonitoringGroup::showRepetition(bool on) {
  (on ? repetition_ : single_)->setChecked(true);
  main_->setEnabled(!on);
}

}  // namespace quadctl::ui
