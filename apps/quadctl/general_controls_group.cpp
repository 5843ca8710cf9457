/*
 * Builds the General Controls box with fixed pixel geometry: Reset with its indicator, the TS-off
 * button, four exclusive Out toggles with Store, and two labels sharing one area. Clicking Out n
 * emits outputClicked(n). pressOutput only sets the check state, so it moves the selection without
 * emitting that signal. setAsiSelectorVisible swaps the selector row for the hint label.
 */
#include "general_controls_group.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "config/panel_rules.h"
#include "config/ui/indicator_panel.h"

namespace quadctl::ui {

GeneralControlsGroup::GeneralControlsGroup(QWidget* parent)
    : QGroupBox("  General Controls  ", parent),
      reset_(new QPushButton("Reset", this)),
      resetIndicator_(new IndicatorPanel(this)),
      tsOff_(new QPushButton("Do not send TS", this)),
      store_(new QToolButton(this)),
      label50_(new QLabel("----------   Output Selector (ASI)   ----------", this)),
      label51_(new QLabel(this)) {
  setObjectName("GroupBox2");
  reset_->setObjectName("Button4");
  resetIndicator_->setObjectName("Panel16");
  tsOff_->setObjectName("Button26");
  store_->setObjectName("SpeedButton5");
  label50_->setObjectName("Label50");
  label51_->setObjectName("Label51");

  reset_->setGeometry(8, 20, 65, 23);
  resetIndicator_->setGeometry(78, 25, 14, 14);
  resetIndicator_->setColour(panel::kResetIdleColour);
  tsOff_->setGeometry(100, 20, 109, 23);
  label50_->setGeometry(8, 48, 201, 14);
  label50_->setAlignment(Qt::AlignCenter);
  // Label51 overlaps Label50 and the Out row and starts hidden; it shows only when the selector is
  // hidden.
  label51_->setGeometry(8, 46, 201, 42);
  label51_->setAlignment(Qt::AlignCenter);
  label51_->hide();

  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // Out n gets id n in an exclusive group, so checking one unchecks the rest. Its x is 8 +
  // 40·(n−1): Out 4 sits at 128.
  for (int i = 0; i < 4; ++i) {
    auto* out = new QToolButton(this);
    out->setText(QString("Out %1").arg(i + 1));
    out->setObjectName(QString("SpeedButton%1").arg(i + 1));
    out->setCheckable(true);
    out->setGeometry(8 + i * 40, 66, 38, 21);
    group->addButton(out, i + 1);
    outs_[static_cast<std::size_t>(i)] = out;
    connect(out, &QToolButton::clicked, this, [this, i] { Q_EMIT outputClicked(i + 1); });
  }
  // Out 1 starts down, so one button is checked from the start.
  outs_[0]->setChecked(true);
  store_->setText("Store");
  store_->setGeometry(170, 66, 39, 21);
}

void GeneralControlsGroup::setAsiSelectorVisible(bool visible) {
  for (QToolButton* out : outs_) out->setVisible(visible);
  store_->setVisible(visible);
  label50_->setVisible(visible);
  label51_->setVisible(!visible);
}

void GeneralControlsGroup::pressOutput(int button) {
  // Numbers outside 1..4 are ignored here, unlike outButton.
  if (button >= 1 && button <= 4) outs_[static_cast<std::size_t>(button - 1)]->setChecked(true);
}

}  // namespace quadctl::ui
