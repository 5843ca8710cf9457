/*
 * Builds the analyzer panel: two bold headings, then sixteen tab-stop labels stored in lines_ by
 * status-report index. The twelve TPS lines are placed on screen in kTpsRows order, and the four
 * demodulation lines go below the second heading. setLine and line reach a label by that index and
 * ignore any index outside 0 to 15.
 */
#include "analyzer_panel.h"

#include "widget_helpers.h"

namespace quadctl::measuring::ui {

const std::array<const char*, AnalyzerPanel::kLineCount> kAnalyzerLineNames = {
    "Label2",  "Label3",  "Label4",  "Label5",  "Label6",  "Label7",  "Label8",  "Label9",
    "Label10", "Label11", "Label13", "Label14", "Label30", "Label31", "Label32", "Label33"};

namespace {

// Screen order of the TPS lines follows the bit order of the TPS frame: decoder state first,
// then s1 ... s53.
constexpr std::array<int, 12> kTpsRows = {1, 7, 8, 0, 2, 3, 4, 5, 6, 9, 10, 11};
constexpr int kLineHeight = 17;
constexpr int kTpsTop = 34;
constexpr int kDemodTop = 262;

QFont headingFont() {
  QFont font;
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

}  // namespace

AnalyzerPanel::AnalyzerPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("Panel4");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAutoFillBackground(true);
  QLabel* tps = placeLabel(this, "Label16", "TPS Analyzer  ETSI EN 300 744 v1.4.1", 12, 8);
  tps->setFont(headingFont());
  tps->adjustSize();
  // The second heading sits 24 pixels above the first demodulation line, at y 238.
  QLabel* demod = placeLabel(this, "Label17", "Demodulation Analyzer", 12, kDemodTop - 24);
  demod->setFont(headingFont());
  demod->adjustSize();
  for (int row = 0; row < static_cast<int>(kTpsRows.size()); ++row) {
    const int index = kTpsRows[static_cast<size_t>(row)];
    lines_[static_cast<size_t>(index)] = placeTabLabel(
        kAnalyzerLineNames[static_cast<size_t>(index)], 20, kTpsTop + row * kLineHeight);
  }
  for (int row = 0; row < 4; ++row) {
    const auto index = static_cast<size_t>(12 + row);
    lines_[index] = placeTabLabel(kAnalyzerLineNames[index], 20, kDemodTop + row * kLineHeight);
  }
}

QLabel* AnalyzerPanel::placeTabLabel(const char* name, int x, int y) {
  // The panel, as parent, owns each label, so lines_ holds non-owning pointers.
  auto* label = new TabStopLabel(this);
  label->setObjectName(name);
  label->setGeometry(x, y, 430, kLineHeight);
  return label;
}

void AnalyzerPanel::setLine(int index, const QString& text) {
  if (QLabel* label = line(index)) label->setText(text);
}

QLabel* AnalyzerPanel::line(int index) const {
  if (index < 0 || index >= kLineCount) return nullptr;
  return lines_[static_cast<size_t>(index)];
}

}  // namespace quadctl::measuring::ui
