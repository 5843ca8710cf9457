#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "measuring/ui/analyzer_panel.h"
#include "measuring/ui/ber_chart.h"
#include "measuring/ui/constellation_canvas.h"
#include "measuring/ui/statistics_panel.h"

namespace quadctl::measuring::ui {

// The measuring platform window: controls at their fixed positions, setters for what the logic
// shows, and one signal per operator action. It holds no measuring logic; closing it by any
// means other than its button is turned into `closeRequested`.
class TFormDp : public QWidget {
  Q_OBJECT
 public:
  // Client area: the 792 x 456 main panel over the 26-pixel bottom bar; with a window frame
  // around it the window measures about 800 x 516.
  static constexpr int kClientWidth = 792;
  static constexpr int kClientHeight = 482;
  static constexpr int kMainPanelHeight = 456;

  explicit TFormDp(QWidget* parent = nullptr);

  void setComment(const QString& text);              // Label1
  void setOutputLine(const QString& text);           // Label15
  void setSampleLine(const QString& text);           // Label25
  void setModulationErrorLine(const QString& text);  // MerLabel, under the canvas
  // Any line of the window by component name (analyzer lines, Label18 ... Label26, Label1 ...).
  void setNamedText(const QString& name, const QString& text);
  void setSnrBar(int position);
  void setLockPanel(const QString& caption, QColor colour);
  void setLockCaption(const QString& caption);
  void setLockColour(QColor colour);
  // Panel4 over the charts (true) or the two charts (false).
  void showAnalyzer(bool analyzerShown);
  // RadioButton1 (continuous) or RadioButton2 (single) selected; "Read" enabled only in single.
  void setMonitoring(bool continuous);
  void setContinuousCaption(const QString& text);
  void setReadIndicator(QColor colour);  // Panel6
  // Programmatic choices, without emitting the choice signals.
  void setMaskChoice(int index);
  void setMeasuredChoice(int index);
  void setRepetitionChoice(int index);

  ConstellationCanvas* canvas() const { return canvas_; }
  BerChart* viterbiChart() const { return viterbiChart_; }     // Chart2
  BerChart* reedSolomonChart() const { return rsChart_; }      // Chart1
  AnalyzerPanel* analyzer() const { return analyzer_; }        // Panel4
  StatisticsPanel* statistics() const { return statistics_; }  // Label20 ... Panel7

 Q_SIGNALS:
  void closeRequested();
  void readClicked();
  void clearConstellationClicked();
  void clearBerClicked();
  void maskChosen(int index);
  void measuredParameterChosen(int index);
  // RadioButton1 chosen (true) or RadioButton2 chosen (false).
  void monitoringChosen(bool continuous);
  void repetitionChosen(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMainPanel(QWidget* panel);
  void buildChoiceGroups(QWidget* panel);
  void buildMonitoringGroup(QWidget* panel);
  void buildBottomBar(QWidget* bar);

  ConstellationCanvas* canvas_ = nullptr;
  BerChart* viterbiChart_ = nullptr;
  BerChart* rsChart_ = nullptr;
  AnalyzerPanel* analyzer_ = nullptr;
  StatisticsPanel* statistics_ = nullptr;
  QLabel* comment_ = nullptr;
  QLabel* outputLine_ = nullptr;
  QLabel* sampleLine_ = nullptr;
  QLabel* merLine_ = nullptr;
  QLabel* readIndicator_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QRadioButton* single_ = nullptr;
  QPushButton* read_ = nullptr;
  QButtonGroup* maskGroup_ = nullptr;
  QButtonGroup* measuredGroup_ = nullptr;
  QButtonGroup* repetitionGroup_ = nullptr;
  QButtonGroup* monitoringGroup_ = nullptr;
};

}  // namespace quadctl::measuring::ui
