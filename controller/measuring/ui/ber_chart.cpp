#include "ber_chart.h"

#include <QResizeEvent>
#include <cmath>

#include "common/number_format.h"
#include "measuring/ber_chart_design.h"
#include "measuring/ber_statistics.h"

namespace quadctl::measuring::ui {

namespace {

namespace design = quadctl::ber_chart;

QColor toQColor(Rgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A point in its own colour only when that differs from the series' colour: Qt Charts redraws
// every point that carries a colour of its own whenever a scatter series changes, which made a
// full chart of 1200 points take seconds per sample.
void appendColoured(QXYSeries* series, const SeriesPoint& point) {
  const int index = series->count();
  series->append(point.x, point.y);
  const QColor colour = toQColor(point.colour);
  if (colour != series->color()) {
    series->setPointConfiguration(index, QXYSeries::PointConfiguration::Color, colour);
  }
}

// Appends what the model holds beyond the series; after a reset the series start over.
void syncSeries(QXYSeries* series, const std::vector<SeriesPoint>& points, bool restarted) {
  if (series == nullptr) return;
  if (restarted || points.size() < static_cast<size_t>(series->count())) {
    series->clear();
    series->clearPointsConfiguration();
  }
  for (size_t i = static_cast<size_t>(series->count()); i < points.size(); ++i) {
    appendColoured(series, points[i]);
  }
}

}  // namespace

BerChart::BerChart(const BerChartLook& look, QWidget* parent)
    : QChartView(parent), leftMin_(look.leftMin), leftMax_(look.leftMax) {
  setObjectName(look.chartName);
  setRenderHint(QPainter::Antialiasing, false);
  setFrameShape(QFrame::Box);
  QChart* c = chart();
  c->setTitle(look.title);
  c->legend()->hide();
  c->setBackgroundRoundness(0);
  c->setMargins(QMargins(2, 0, 4, 0));
  // Axis animation is what makes a drag zoom glide; appended points never animate.
  c->setAnimationOptions(look.animatedZoom ? QChart::GridAxisAnimations : QChart::NoAnimation);
  QFont titleFont = c->titleFont();
  titleFont.setPixelSize(11);
  titleFont.setBold(true);
  c->setTitleFont(titleFont);

  points_ = new QScatterSeries(c);
  points_->setObjectName(look.pointSeriesName);
  points_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  // A pointer reaches kPointerSizePx to each side of its centre.
  points_->setMarkerSize(2 * design::kPointerSizePx + 1);
  points_->setColor(look.pointColour);
  points_->setBorderColor(look.pointOutline);
  c->addSeries(points_);
  if (look.lineSeriesName != nullptr && look.lineSeriesName[0] != '\0') {
    line_ = new QLineSeries(c);
    line_->setObjectName(look.lineSeriesName);
    line_->setColor(look.lineColour);
    line_->setPointsVisible(false);
    c->addSeries(line_);
  }
  buildAxes(look);
  setRubberBand(QChartView::RectangleRubberBand);

  berLabel_ = new QLabel("BER:", this);
  berLabel_->setObjectName(look.berLabelName);
  berLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeBerLabel();
}

void BerChart::buildAxes(const BerChartLook& look) {
  QChart* c = chart();
  QFont axisFont;
  axisFont.setPixelSize(9);

  bottomAxis_ = new QValueAxis(c);
  bottomAxis_->setLabelFormat("%d");
  bottomAxis_->setLabelsFont(axisFont);
  bottomAxis_->setTickCount(5);
  bottomAxis_->setMinorTickCount(1);
  c->addAxis(bottomAxis_, Qt::AlignBottom);

  // The series are scaled by a logarithmic axis, but its labels cannot be written as "1 E-7".
  // It stays hidden; a category axis over the decade exponents, which lines up with it, shows
  // the labels and the grid.
  leftAxis_ = new QLogValueAxis(c);
  leftAxis_->setBase(10.0);
  c->addAxis(leftAxis_, Qt::AlignLeft);
  leftAxis_->setVisible(false);

  leftLabels_ = new QCategoryAxis(c);
  leftLabels_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Category labels are otherwise cut to the height of their category.
  leftLabels_->setTruncateLabels(false);
  leftLabels_->setLabelsFont(axisFont);
  leftLabels_->setTitleText(look.leftTitle);
  QFont leftTitleFont = axisFont;
  leftTitleFont.setBold(true);
  leftLabels_->setTitleFont(leftTitleFont);
  const int low = static_cast<int>(std::ceil(std::log10(look.leftMin) - 1e-9));
  const int high = static_cast<int>(std::floor(std::log10(look.leftMax) + 1e-9));
  leftLabels_->setStartValue(low - 1);
  for (int e = low; e <= high; ++e) {
    leftLabels_->append(QString::fromStdString(FormatAxisLabel(std::pow(10.0, e))), e);
  }
  c->addAxis(leftLabels_, Qt::AlignLeft);
  // A drag zoom changes the scale of the series; the labels follow it.
  connect(leftAxis_, &QLogValueAxis::rangeChanged, leftLabels_, [this](qreal min, qreal max) {
    if (min > 0 && max > min) leftLabels_->setRange(std::log10(min), std::log10(max));
  });

  points_->attachAxis(bottomAxis_);
  points_->attachAxis(leftAxis_);
  if (line_ != nullptr) {
    line_->attachAxis(bottomAxis_);
    line_->attachAxis(leftAxis_);
  }
  resetAxes();
}

void BerChart::resetAxes() {
  bottomAxis_->setRange(design::kBottomAxisMin, design::kBottomAxisMax);
  leftAxis_->setRange(leftMin_, leftMax_);
}

void BerChart::syncPoints(const std::vector<SeriesPoint>& points, bool restarted) {
  syncSeries(points_, points, restarted);
}

void BerChart::syncLine(const std::vector<SeriesPoint>& points, bool restarted) {
  syncSeries(line_, points, restarted);
}

void BerChart::setBerText(const QString& text) {
  berLabel_->setText(text);
  berLabel_->adjustSize();
  placeBerLabel();
}

void BerChart::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  placeBerLabel();
}

void BerChart::placeBerLabel() {
  if (berLabel_ == nullptr) return;
  berLabel_->adjustSize();
  berLabel_->move(width() - berLabel_->width() - 12, 4);
}

BerChartLook viterbiChartLook() {
  return BerChartLook{"Chart2",
                      "Label18",
                      fromView(design::kViterbiTitle),
                      fromView(design::kViterbiAxisTitle),
                      design::kViterbiAxisMin,
                      design::kViterbiAxisMax,
                      false,
                      "Series2",
                      toQColor(kViterbiPointColour),
                      toQColor(design::kViterbiPointerOutline),
                      "",
                      QColor()};
}

BerChartLook reedSolomonChartLook() {
  return BerChartLook{"Chart1",
                      "Label19",
                      fromView(design::kReedSolomonTitle),
                      fromView(design::kReedSolomonAxisTitle),
                      design::kReedSolomonAxisMin,
                      design::kReedSolomonAxisMax,
                      true,
                      "Series1",
                      toQColor(kReedSolomonPointColour),
                      toQColor(design::kReedSolomonSeriesColour),
                      "Series3",
                      toQColor(design::kAverageSeriesColour)};
}

}  // namespace quadctl::measuring::ui
