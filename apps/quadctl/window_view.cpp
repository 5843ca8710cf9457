/*
 * Turns the controller core's view calls into changes on the Qt main window's widgets, converting
 * UTF-8 strings to QString and colours to hex on the way. Most updates carry optional fields, and
 * each method touches only the widgets whose field is set, so a report that leaves a field empty
 * keeps what the widget already shows.
 */
#include "window_view.h"

#include <QLabel>
#include <QPushButton>

#include "apps/quadctl/general_controls_group.h"
#include "apps/quadctl/main_window.h"
#include "apps/quadctl/monitoring_group.h"
#include "config/ui/address_group.h"
#include "config/ui/demod_panel.h"
#include "config/ui/indicator_panel.h"

namespace quadctl::ui {

namespace {

QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Either field may be absent; an empty update leaves the indicator as it was.
void ApplyIndicator(IndicatorPanel* indicator, const link::IndicatorUpdate& update) {
  if (update.caption) indicator->setText(Text(*update.caption));
  if (update.colour) indicator->setColour(update.colour->ToHex());
}

}  // namespace

void WindowView::ApplyFirstLayout() {
  window_.applyFirstLayout();
}

void WindowView::SetStatusLine(const std::string& text) {
  window_.setStatusText(Text(text));
}

// Each of the three labels changes only when its own field is set.
void WindowView::SetConnectionLabels(const link::ConnectionLabels& labels) {
  AddressGroup* group = window_.addressGroup();
  if (labels.type) group->typeLabel()->setText(Text(*labels.type));
  if (labels.name) group->nameLabel()->setText(Text(*labels.name));
  if (labels.controller) group->controllerLabel()->setText(Text(*labels.controller));
}

void WindowView::SetActivityIndicator(link::Rgb colour) {
  window_.monitoring()->activityIndicator()->setColour(colour.ToHex());
}

void WindowView::SetResetIndicator(link::Rgb colour, bool resetButtonEnabled) {
  window_.generalControls()->resetIndicator()->setColour(colour.ToHex());
  window_.generalControls()->resetButton()->setEnabled(resetButtonEnabled);
}

void WindowView::SetMainWindowEnabled(bool enabled) {
  window_.setEnabled(enabled);
}

void WindowView::SetOutputSelector(const link::OutputSelectorView& selector) {
  if (selector.asiVisible) window_.generalControls()->setAsiSelectorVisible(*selector.asiVisible);
  // The controls count outputs from one more than the selector does: a pressedOutput of 0 presses
  // output 1.
  if (selector.pressedOutput) window_.generalControls()->pressOutput(*selector.pressedOutput + 1);
}

void WindowView::ShowMonitoringMode(bool repetitionOn) {
  window_.monitoring()->showRepetition(repetitionOn);
}

void WindowView::ShowPanelReport(int demod, const link::PanelReport& report) {
  // Panels are numbered 1 to 4; any other demod is ignored without touching the window.
  if (demod < 1 || demod > 4) return;
  DemodPanel* p = window_.panel(demod);
  if (report.memoLines) {
    QStringList lines;
    for (const std::string& line : *report.memoLines) lines << Text(line);
    p->setMemoLines(lines);
  }
  ApplyIndicator(p->lockIndicator(), report.lockIndicator);
  ApplyIndicator(p->powerIndicator(), report.powerIndicator);
  if (report.powerIndicator.tag) p->setPowerTag(*report.powerIndicator.tag);
  // The box index is cast straight to PanelBox, so the order of report.boxes must follow the
  // enum's order; a box's selection is applied before its text.
  for (int i = 0; i < link::kPanelBoxCount; ++i) {
    const link::BoxUpdate& box = report.boxes[static_cast<std::size_t>(i)];
    const auto which = static_cast<PanelBox>(i);
    if (box.selectedIndex) p->selectBoxItem(which, *box.selectedIndex);
    if (box.text) p->setBoxText(which, Text(*box.text));
  }
  if (report.useTps) p->setUseTps(*report.useTps);
  if (report.pulseKiller) p->setPulseKiller(*report.pulseKiller);
  // One flag drives both the modulation and the hierarchy boxes.
  if (report.modulationBoxEnabled) {
    p->setBoxEnabled(PanelBox::kModulation, *report.modulationBoxEnabled);
    p->setBoxEnabled(PanelBox::kHierarchy, *report.modulationBoxEnabled);
  }
  if (report.identifier) p->setIdentifierText(Text(*report.identifier));
}

}  // namespace quadctl::ui
