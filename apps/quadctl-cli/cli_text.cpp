/*
 * Writes the plain-text form of one command's outcome. First come its status texts and the labels
 * the view holds, then the panels, BER lines and capture figures, each as the outcome and
 * arguments provide them. Each piece is printed only when present, so a command that set no label
 * or made no read adds no lines for it.
 */
#include "apps/quadctl-cli/cli_text.h"

#include "measuring/ber_statistics.h"

namespace quadctl::link {

namespace {

void PrintStatusTexts(std::ostream& out, const Outcome& outcome) {
  // A capture's texts are the measuring window's comment line, the others the status line.
  const char* label = outcome.cycle == CycleKind::Capture ? "comment: " : "status: ";
  for (const std::string& text : outcome.statusTexts) {
    // A cycle blanks the line before its first text: nothing to print.
    if (!text.empty()) out << label << text << '\n';
  }
}

void PrintLabels(std::ostream& out, const CliLabels& labels) {
  if (labels.type) out << "type: " << *labels.type << '\n';
  if (labels.name) out << "name: " << *labels.name << '\n';
  if (labels.controller) out << "controller: " << *labels.controller << '\n';
  if (labels.asiVisible) {
    out << "output-selector: " << (*labels.asiVisible ? "ASI" : "IP outputs") << '\n';
  }
  // pressedOutput counts from 0 and is printed from 1, so 0 shows as "Out 1".
  if (labels.pressedOutput) out << "output: Out " << (*labels.pressedOutput + 1) << '\n';
}

void PrintBerLines(std::ostream& out, const quadctl::BerStatistics& ber) {
  const BerLabels& l = ber.labels();
  for (const std::string* line : {&l.label18, &l.label19, &l.label20, &l.label21, &l.label22,
                                  &l.label23, &l.label24, &l.label25}) {
    out << "ber: " << *line << '\n';
  }
}

}  // namespace

void PrintOutcomeText(std::ostream& out, const Outcome& outcome, const CliView& view,
                      const quadctl::BerStatistics* ber, const CaptureMer* mer) {
  PrintStatusTexts(out, outcome);
  PrintLabels(out, view.Labels());
  if (outcome.read) {
    // All four panels from the view's kept state, not only those this read changed.
    for (int d = 1; d <= 4; ++d) view.PrintPanel(out, d);
  }
  if (ber != nullptr) PrintBerLines(out, *ber);
  if (outcome.capture) {
    out << "captured: " << outcome.capture->bytes << " bytes\n";
    out << "points: " << outcome.capture->decoded.samples.size() << '\n';
    if (mer != nullptr) {
      out << "mer: " << quadctl::ModulationErrorText(mer->error) << '\n';
      out << "mer-mask: " << MerMaskText(*mer) << '\n';
    }
  }
  // Flushed at the end, so one outcome's lines leave together.
  out.flush();
}

}  // namespace quadctl::link
