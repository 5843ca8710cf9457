#pragma once

#include <QFrame>
#include <QLabel>
#include <array>

namespace quadctl::measuring::ui {

// `Panel4`: the TPS and demodulation analyzer that covers both charts when shown. Its sixteen
// lines are indexed in the order the status report lists them (see kAnalyzerLineNames).
class AnalyzerPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kLineCount = 16;

  explicit AnalyzerPanel(QWidget* parent);

  void setLine(int index, const QString& text);
  QLabel* line(int index) const;

 private:
  QLabel* placeTabLabel(const char* name, int x, int y);

  std::array<QLabel*, kLineCount> lines_{};
};

// Label names of the analyzer lines: length indicator, TPS decoder, constellation, hierarchy,
// HP and LP code rate, guard interval, the two synchronisation bytes, transmission mode, the two
// reserved groups, then time error, frequency error, estimated S/N and digital gain.
extern const std::array<const char*, AnalyzerPanel::kLineCount> kAnalyzerLineNames;

}  // namespace quadctl::measuring::ui
