/*
 * Implements the main view and the measuring feed by printing each update as a labelled line. It
 * also keeps what the runner checks afterwards: a failure mark, a programmed mark, the status
 * lines, the last capture and the per-panel state. Status lines, the type label and measuring
 * comments set the failure mark when IsFailureText matches. showPanelReport merges only the fields
 * a report carries into the stored panel, so PrintPanel shows the state built up so far.
 */
#include "link/qt/cli_view.h"

#include "link/controller.h"

namespace quadctl::link {

namespace {
// Names are listed in box order; PrintPanel indexes this array by box position.
const char* const kBoxNames[kPanelBoxCount] = {"frequency",  "bandwidth", "fft",       "guard",
                                               "modulation", "spectrum",  "hierarchy", "output",
                                               "hp-rate",    "lp-rate"};
}  // namespace

// Matches only whole, exact texts. The leading space in the aborted-store text is part of the
// match.
bool IsFailureText(const std::string& text) {
  return text == kCommunicationError || text == kCaptureCommunicationError ||
         text == "Communication Error" || text == kDeviceNotFound || text == kDeviceNotFoud ||
         text == kUnknownMessage || text == " Stored process aborted !";
}

void CliView::setStatusLine(const std::string& text) {
  out_ << "status: " << text << '\n';
  statusLines_.push_back(text);
  if (IsFailureText(text)) failed_ = true;
}

void CliView::setConnectionLabels(const ConnectionLabels& labels) {
  if (labels.type) {
    out_ << "type: " << *labels.type << '\n';
    if (IsFailureText(*labels.type)) failed_ = true;
  }
  if (labels.name) out_ << "name: " << *labels.name << '\n';
  if (labels.controller) out_ << "controller: " << *labels.controller << '\n';
}

// Only kResetBusy prints "busy"; any other colour prints "idle".
void CliView::setResetIndicator(Rgb colour, bool resetButtonEnabled) {
  out_ << "reset: " << (colour == kResetBusy ? "busy" : "idle")
       << (resetButtonEnabled ? "" : " (Reset disabled)") << '\n';
}

void CliView::setOutputSelector(const OutputSelectorView& selector) {
  if (selector.asiVisible) {
    out_ << "output-selector: " << (*selector.asiVisible ? "ASI" : "IP outputs") << '\n';
  }
  // pressedOutput counts from zero, so a pressed output of 0 prints "Out 1".
  if (selector.pressedOutput) out_ << "output: Out " << (*selector.pressedOutput + 1) << '\n';
}

void CliView::showPanelReport(int demod, const PanelReport& report) {
  // Demodulator numbers outside 1 to 4 are ignored.
  if (demod < 1 || demod > 4) return;
  CliPanel& p = panels_[static_cast<std::size_t>(demod - 1)];
  if (report.memoLines) p.memo = *report.memoLines;
  if (report.lockIndicator.caption) p.lockCaption = *report.lockIndicator.caption;
  if (report.lockIndicator.colour) {
    p.lockColour = report.lockIndicator.colour;
    // The programmed mark is set only when the programmed colour arrives without a caption in the
    // same report.
    if (*report.lockIndicator.colour == kProgrammedColour && !report.lockIndicator.caption) {
      programmed_ = true;
      out_ << "programmed: demodulator " << demod << '\n';
    }
  }
  if (report.powerIndicator.caption) p.powerCaption = *report.powerIndicator.caption;
  if (report.powerIndicator.tag) p.powerTag = *report.powerIndicator.tag;
  // Only the boxes whose index or text is present overwrite the stored values.
  for (std::size_t i = 0; i < report.boxes.size(); ++i) {
    if (report.boxes[i].selectedIndex) p.boxIndex[i] = *report.boxes[i].selectedIndex;
    if (report.boxes[i].text) p.boxTexts[i] = *report.boxes[i].text;
  }
  if (report.useTps) p.useTps = *report.useTps;
  if (report.pulseKiller) p.pulseKiller = *report.pulseKiller;
  if (report.identifier) p.identifier = *report.identifier;
}

// Expects demod in 1 to 4, because Panel indexes demod-1.
void CliView::PrintPanel(int demod) const {
  const CliPanel& p = Panel(demod);
  out_ << "demodulator " << demod << '\n';
  for (const std::string& line : p.memo) out_ << "  memo: " << line << '\n';
  out_ << "  lock: " << p.lockCaption << '\n';
  out_ << "  power: " << p.powerCaption << '\n';
  for (std::size_t i = 0; i < p.boxTexts.size(); ++i) {
    out_ << "  " << kBoxNames[i] << ": " << p.boxTexts[i] << '\n';
  }
  out_ << "  use-tps: " << (p.useTps ? "ticked" : "clear") << '\n';
  out_ << "  pulse-killer: " << (p.pulseKiller ? "ticked" : "clear") << '\n';
  out_ << "  identifier: " << p.identifier << '\n';
}

void CliView::setMeasuringComment(const std::string& text) {
  comment_ = text;
  out_ << "comment: " << text << '\n';
  if (IsFailureText(text)) failed_ = true;
}

void CliView::setMeasuringOutputLabel(const std::string& text) {
  out_ << "output-label: " << text << '\n';
}

// The decoded capture is kept so that the runner can draw it to a PNG afterwards.
void CliView::showConstellationCapture(std::size_t capturedBytes,
                                       const quadctl::ConstellationCapture& decoded) {
  captureBytes_ = capturedBytes;
  capture_ = decoded;
  out_ << "captured: " << capturedBytes << " bytes\n";
  out_ << "points: " << decoded.samples.size() << '\n';
}

}  // namespace quadctl::link
