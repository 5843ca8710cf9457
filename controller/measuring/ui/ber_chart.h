#pragma once

#include <QCategoryAxis>
#include <QChartView>
#include <QColor>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>
#include <vector>

#include "measuring/ber_statistics.h"

namespace quadctl::measuring::ui {

// How one of the two bit-error charts looks: its names, title, left axis and series.
struct BerChartLook {
  const char* chartName;     // objectName of the chart view
  const char* berLabelName;  // objectName of the "BER:" label at the top right
  QString title;
  QString leftTitle;
  double leftMin;
  double leftMax;
  bool animatedZoom;
  const char* pointSeriesName;
  QColor pointColour;          // colour of the points a sample appends
  QColor pointOutline;         // outline of its circle pointers
  const char* lineSeriesName;  // empty: the chart has no line series
  QColor lineColour;
};

// A logarithmic bit-error chart: one series of circle pointers, optionally one line series, a
// fixed left axis and a fixed 0 ... 120 bottom axis. Its series mirror what the statistics model
// holds; syncing appends what is new and rebuilds only after the model was reset.
class BerChart : public QChartView {
  Q_OBJECT
 public:
  BerChart(const BerChartLook& look, QWidget* parent);

  // `restarted`: the model was reset since the last sync, so the series start over.
  void syncPoints(const std::vector<SeriesPoint>& points, bool restarted);
  void syncLine(const std::vector<SeriesPoint>& points, bool restarted);
  // The fixed ranges, set again at every reset of the statistics.
  void resetAxes();
  void setBerText(const QString& text);

  QScatterSeries* pointSeries() const { return points_; }
  QLineSeries* lineSeries() const { return line_; }
  QLogValueAxis* leftAxis() const { return leftAxis_; }
  QCategoryAxis* leftLabels() const { return leftLabels_; }
  QValueAxis* bottomAxis() const { return bottomAxis_; }
  QLabel* berLabel() const { return berLabel_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildAxes(const BerChartLook& look);
  void placeBerLabel();

  double leftMin_;
  double leftMax_;
  QScatterSeries* points_ = nullptr;
  QLineSeries* line_ = nullptr;
  QLogValueAxis* leftAxis_ = nullptr;
  QCategoryAxis* leftLabels_ = nullptr;
  QValueAxis* bottomAxis_ = nullptr;
  QLabel* berLabel_ = nullptr;
};

// The two looks of this window: `Chart2` for the Viterbi BER, `Chart1` for the Reed-Solomon BER.
BerChartLook viterbiChartLook();
BerChartLook reedSolomonChartLook();

}  // namespace quadctl::measuring::ui
