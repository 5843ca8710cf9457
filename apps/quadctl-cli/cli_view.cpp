/*
 * Keeps the controller's view of the unit as plain state for a terminal: the labels, the output
 * selector and four demodulator panels. Each update replaces only the fields a report carries.
 * Reset and programming events are printed at once. Panels and labels are printed later, by
 * PrintPanel and the text printer, from the state built up so far.
 */
#include "apps/quadctl-cli/cli_view.h"

namespace quadctl::link {

namespace {
// Named in the order of the panel's boxes; PrintPanel pairs box i with name i.
const char* const kBoxNames[kPanelBoxCount] = {"frequency",  "bandwidth", "fft",       "guard",
                                               "modulation", "spectrum",  "hierarchy", "output",
                                               "hp-rate",    "lp-rate"};
}  // namespace

void CliView::SetConnectionLabels(const ConnectionLabels& labels) {
  // Only labels the update carries replace earlier ones, so a later command keeps the type learned
  // by an earlier query.
  if (labels.type) labels_.type = labels.type;
  if (labels.name) labels_.name = labels.name;
  if (labels.controller) labels_.controller = labels.controller;
}

void CliView::SetResetIndicator(Rgb colour, bool resetButtonEnabled) {
  out_ << "reset: " << (colour == kResetBusy ? "busy" : "idle")
       << (resetButtonEnabled ? "" : " (Reset disabled)") << std::endl;
}

void CliView::SetOutputSelector(const OutputSelectorView& selector) {
  if (selector.asiVisible) labels_.asiVisible = selector.asiVisible;
  if (selector.pressedOutput) labels_.pressedOutput = selector.pressedOutput;
}

void CliView::ShowPanelReport(int demod, const PanelReport& report) {
  // Demodulators outside 1..4 are ignored, not indexed.
  if (demod < 1 || demod > 4) return;
  CliPanel& p = panels_[static_cast<std::size_t>(demod - 1)];
  if (report.memoLines) p.memo = *report.memoLines;
  if (report.lockIndicator.caption) p.lockCaption = *report.lockIndicator.caption;
  if (report.lockIndicator.colour) {
    p.lockColour = report.lockIndicator.colour;
    // Printed only for the programmed colour without a new caption, and only while eventsShown_ is
    // set.
    if (*report.lockIndicator.colour == kProgrammedColour && !report.lockIndicator.caption &&
        eventsShown_) {
      out_ << "programmed: demodulator " << demod << std::endl;
    }
  }
  if (report.powerIndicator.caption) p.powerCaption = *report.powerIndicator.caption;
  if (report.powerIndicator.tag) p.powerTag = *report.powerIndicator.tag;
  for (std::size_t i = 0; i < report.boxes.size(); ++i) {
    // Box i of the report updates box i of the panel; an absent field keeps the earlier value.
    if (report.boxes[i].selectedIndex) p.boxIndex[i] = *report.boxes[i].selectedIndex;
    if (report.boxes[i].text) p.boxTexts[i] = *report.boxes[i].text;
  }
  if (report.useTps) p.useTps = *report.useTps;
  if (report.pulseKiller) p.pulseKiller = *report.pulseKiller;
  if (report.identifier) p.identifier = *report.identifier;
}

void CliView::PrintPanel(std::ostream& out, int demod) const {
  const CliPanel& p = Panel(demod);
  out << "demodulator " << demod << '\n';
  for (const std::string& line : p.memo) out << "  memo: " << line << '\n';
  out << "  lock: " << p.lockCaption << '\n';
  out << "  power: " << p.powerCaption << '\n';
  for (std::size_t i = 0; i < p.boxTexts.size(); ++i) {
    out << "  " << kBoxNames[i] << ": " << p.boxTexts[i] << '\n';
  }
  out << "  use-tps: " << (p.useTps ? "ticked" : "clear") << '\n';
  out << "  pulse-killer: " << (p.pulseKiller ? "ticked" : "clear") << '\n';
  out << "  identifier: " << p.identifier << '\n';
}

}  // namespace quadctl::link
