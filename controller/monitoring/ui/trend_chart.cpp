/*
 * Paints the trend chart with QPainter: a legend along the top, four stacked lanes (one per
 * demodulator) and a UTC time axis along the bottom. Each lane shades its unavailable periods and
 * draws its frame with the BER decade grid and the QEF line. It then draws the S/N and BER lines
 * clipped to the lane, and finally the event ticks. One Axes value maps time to x for all lanes
 * and holds an S/N scale fitted to every demodulator's samples, so all lanes share both scales.
 * SaveTrendPng paints into an image and saves it.
 */
#include "monitoring/ui/trend_chart.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "monitoring/definitions.h"

namespace quadctl::monitoring::ui {

namespace {

constexpr int kLeftMargin = 48;
constexpr int kRightMargin = 44;
constexpr int kTopMargin = 22;
constexpr int kBottomMargin = 26;
constexpr int kLaneGap = 6;
const QColor kGrid{0xE0, 0xE0, 0xE0};
const QColor kQefLine{0xC0, 0x20, 0x20};

struct Axes {
  std::int64_t fromMs = 0;
  // toMs = 1 keeps x() from dividing by zero when the data is empty and the defaults stay.
  std::int64_t toMs = 1;
  double snrLow = 0;
  double snrHigh = 40;
  int left = 0;
  int right = 0;

  // Maps time linearly from `left` at fromMs to `right` at toMs; times outside the span fall
  // beyond the lane.
  double x(std::int64_t timeMs) const {
    const double share = static_cast<double>(timeMs - fromMs) / static_cast<double>(toMs - fromMs);
    return left + share * (right - left);
  }
};

// The S/N scale: every sample in view, widened to whole 5 dB and at least 10 dB tall.
void FitSnrScale(const TrendData& data, Axes& axes) {
  double low = 1e9;
  double high = -1e9;
  for (const DemodTrend& d : data.demods) {
    for (const TrendSample& s : d.snrDb) {
      low = std::min(low, s.value);
      high = std::max(high, s.value);
    }
  }
  // With no S/N samples, the default 0..40 dB scale stays.
  if (low > high) return;
  axes.snrLow = std::floor(low / 5.0) * 5.0;
  // E.g. samples from 12.3 to 14.1 dB give floor 10 and ceil 15, then widen to 10..20 dB.
  axes.snrHigh = std::max(std::ceil(high / 5.0) * 5.0, axes.snrLow + 10.0);
}

double SnrY(const Axes& axes, QRectF lane, double snr) {
  const double share = (snr - axes.snrLow) / (axes.snrHigh - axes.snrLow);
  // Values outside the scale are pinned to the lane's top or bottom edge.
  return lane.bottom() - std::clamp(share, 0.0, 1.0) * lane.height();
}

double BerY(QRectF lane, double ber) {
  const double low = std::log10(kBerAxisLow);
  const double high = std::log10(kBerAxisHigh);
  // The scale is logarithmic. Values below kBerAxisLow, including 0 (whose log would be minus
  // infinity), sit on the bottom edge.
  const double share = (std::log10(std::max(ber, kBerAxisLow)) - low) / (high - low);
  return lane.bottom() - std::clamp(share, 0.0, 1.0) * lane.height();
}

void DrawLine(QPainter& p, const QPolygonF& line) {
  // A polyline of one point has no segment, so a lone sample gets a dot.
  if (line.size() == 1) p.drawEllipse(line.front(), 1.5, 1.5);
  p.drawPolyline(line);
}

// The samples as lines, at most two points (lowest and highest) per pixel column, so a week of
// readings draws as fast as an hour; a sample that starts a line is not joined to the one before.
template <typename ToY>
void DrawSeries(QPainter& p, const Axes& axes, const std::vector<TrendSample>& samples, ToY toY,
                QColor colour) {
  p.setPen(QPen(colour, 1.2));
  QPolygonF line;
  // column is the pixel column being gathered (-1 means none yet). low and high are that column's
  // extreme y values in screen coordinates.
  int column = -1;
  double low = 0;
  double high = 0;
  auto flush = [&] {
    if (column < 0) return;
    // low, the lower point on screen, is added first, then high; each column draws as a vertical
    // stroke joined to its neighbours.
    line << QPointF(column, low);
    if (high != low) line << QPointF(column, high);
  };
  bool breakBefore = false;
  for (const TrendSample& s : samples) {
    // The flag survives samples outside the view, so a break just before the visible range is not
    // lost.
    breakBefore = breakBefore || s.startsLine;
    if (s.timeMs < axes.fromMs || s.timeMs > axes.toMs) continue;
    const int x = static_cast<int>(std::lround(axes.x(s.timeMs)));
    const double y = toY(s.value);
    if (breakBefore) {
      flush();
      DrawLine(p, line);
      line.clear();
      column = -1;
      breakBefore = false;
    }
    if (x != column) {
      flush();
      column = x;
      low = high = y;
    } else {
      // Screen y grows downward: low keeps the largest y, high the smallest.
      low = std::max(low, y);
      high = std::min(high, y);
    }
  }
  flush();
  DrawLine(p, line);
}

void DrawLaneFrame(QPainter& p, const Axes& axes, QRectF lane, int demod) {
  p.setPen(kGrid);
  // One grid line at each decade strictly inside the BER axis.
  for (double decade = kBerAxisLow * 10; decade < kBerAxisHigh; decade *= 10) {
    p.drawLine(QPointF(lane.left(), BerY(lane, decade)), QPointF(lane.right(), BerY(lane, decade)));
  }
  p.setPen(QPen(kQefLine, 1, Qt::DashLine));
  const double qef = BerY(lane, kQefLimit);
  p.drawLine(QPointF(lane.left(), qef), QPointF(lane.right(), qef));
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(lane);
  // The lane's name in the left margin, between its scale's ends, leaves the top to the events.
  p.drawText(QRectF(0, lane.top(), kLeftMargin - 4, lane.height()),
             Qt::AlignRight | Qt::AlignVCenter, QString("Demod\n%1").arg(demod));
  // Scales: S/N on the left, r on the right, each end inside its own lane.
  p.setPen(kSnrColour);
  const QRectF leftScale(0, lane.top(), kLeftMargin - 4, lane.height());
  p.drawText(leftScale, Qt::AlignRight | Qt::AlignTop, QString::number(axes.snrHigh, 'f', 0));
  p.drawText(leftScale, Qt::AlignRight | Qt::AlignBottom, QString::number(axes.snrLow, 'f', 0));
  p.setPen(kBerColour);
  const QRectF rightScale(lane.right() + 4, lane.top(), kRightMargin - 4, lane.height());
  p.drawText(rightScale, Qt::AlignLeft | Qt::AlignTop, "1e-2");
  p.drawText(rightScale, Qt::AlignLeft | Qt::AlignBottom, "1e-7");
  p.setPen(kQefLine);
  p.drawText(QRectF(lane.right() + 4, qef - 7, kRightMargin - 4, 14),
             Qt::AlignLeft | Qt::AlignVCenter, "QEF");
}

void DrawUnavailable(QPainter& p, const Axes& axes, QRectF lane, const DemodTrend& trend) {
  for (const TrendPeriod& period : trend.unavailable) {
    const double x0 = std::max(axes.x(period.startMs), lane.left());
    const double x1 = std::min(axes.x(period.endMs), lane.right());
    // Even a single unavailable second stays visible on a week-long axis.
    if (x1 > x0 - 1)
      p.fillRect(QRectF(x0, lane.top(), std::max(x1 - x0, 1.0), lane.height()), kUnavailableShade);
  }
}

void DrawEvents(QPainter& p, const Axes& axes, QRectF lane, int demod,
                const std::vector<TrendEvent>& events) {
  p.save();
  p.setPen(QPen(Qt::black, 1));
  QFont small = p.font();
  // The font is 80% of the painter's size, but never below 5 points.
  small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.8));
  p.setFont(small);
  double lastLabelRight = -1;
  for (const TrendEvent& e : events) {
    // Events of demod 0 belong to the whole unit and are marked in every lane.
    if (e.demod != demod && e.demod != 0) continue;
    if (e.timeMs < axes.fromMs || e.timeMs > axes.toMs) continue;
    const double x = axes.x(e.timeMs);
    p.drawLine(QPointF(x, lane.top()), QPointF(x, lane.top() + 6));
    const QString label = ShortEventLabel(e.name);
    const double width = p.fontMetrics().horizontalAdvance(label);
    // Crowded ticks keep their marks; only labels with room are written.
    if (x + 2 <= lastLabelRight || x + 2 + width > lane.right()) {
      continue;
    }
    p.drawText(QPointF(x + 2, lane.top() + 6 + p.fontMetrics().ascent()), label);
    // A 3 px gap is left after each written label before the next label may start.
    lastLabelRight = x + 2 + width + 3;
  }
  p.restore();
}

// A round step for the time labels, about every 100 pixels.
std::int64_t TimeStep(std::int64_t spanMs, int width) {
  static constexpr std::array<std::int64_t, 15> kSteps{
      1'000,   5'000,     10'000,    30'000,    60'000,     120'000,    300'000,   600'000,
      900'000, 1'800'000, 3'600'000, 7'200'000, 21'600'000, 43'200'000, 86'400'000};
  // wanted is the time that 100 pixels span. E.g. an hour over 1508 pixels gives 238,726 ms, which
  // picks the 300,000 ms (5 min) step.
  const std::int64_t wanted = spanMs * 100 / std::max(width, 1);
  for (std::int64_t step : kSteps) {
    if (step >= wanted) return step;
  }
  // Past a day, the step is a whole number of days, rounded up.
  return kSteps.back() * ((wanted + kSteps.back() - 1) / kSteps.back());
}

void DrawTimeAxis(QPainter& p, const Axes& axes, double bottom) {
  const std::int64_t span = axes.toMs - axes.fromMs;
  const std::int64_t step = TimeStep(span, axes.right - axes.left);
  // Dates are shown once the span exceeds a day; seconds are shown only for steps under a minute.
  const QString format = span > 86'400'000 ? "MM-dd HH:mm" : step < 60'000 ? "HH:mm:ss" : "HH:mm";
  p.setPen(Qt::black);
  // Ticks sit at multiples of the step since the epoch, starting strictly after fromMs, so labels
  // fall on round UTC times.
  for (std::int64_t t = (axes.fromMs / step + 1) * step; t < axes.toMs; t += step) {
    const double x = axes.x(t);
    p.drawLine(QPointF(x, bottom), QPointF(x, bottom + 4));
    const QString text = QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(format);
    // Each label is centred in a 100 px box under its tick.
    p.drawText(QRectF(x - 50, bottom + 4, 100, 16), Qt::AlignHCenter | Qt::AlignTop, text);
  }
  p.drawText(QRectF(axes.right, bottom + 4, kRightMargin, 16), Qt::AlignRight | Qt::AlignTop,
             "UTC");
}

void DrawLegend(QPainter& p, int width) {
  int x = kLeftMargin;
  auto item = [&](const QString& text, QColor colour, bool box) {
    if (box) {
      p.fillRect(QRect(x, 6, 12, 10), colour);
    } else {
      p.setPen(QPen(colour, 2));
      p.drawLine(x, 11, x + 12, 11);
    }
    p.setPen(Qt::black);
    p.drawText(QPoint(x + 16, 15), text);
    // The next item starts after the 16 px swatch-and-gap, the text, and 8 px of spacing.
    x += 24 + p.fontMetrics().horizontalAdvance(text);
  };
  item("S/N (dB)", kSnrColour, false);
  item("r (BER before RS)", kBerColour, false);
  item("QEF 2e-4", kQefLine, false);
  item("unavailable", kUnavailableShade, true);
  (void)width;
}

}  // namespace

QString ShortEventLabel(const std::string& name) {
  static const std::map<std::string, const char*> kLabels{
      {events::kLockLost, "lock-"},    {events::kLockRegained, "lock+"},
      {events::kAbsent, "absent"},     {events::kBack, "back"},
      {events::kStandby, "stby"},      {events::kPowered, "pwr"},
      {events::kTpsChanged, "TPS"},    {events::kUnitSilent, "silent"},
      {events::kUnitAnswering, "ans"}, {events::kQefExceeded, "r>QEF"},
      {events::kQefRestored, "r<QEF"}, {events::kProgramming, "prog"},
      {events::kReset, "reset"},       {events::kTsOff, "TS off"},
      {events::kOutput, "out"},        {events::kStore, "store"}};
  // Named after TPS like tps_changed; the sign tells a mismatch's start from its end.
  if (name == events::kTpsMismatchStarted) return "TPS!=";
  if (name == events::kTpsMismatchEnded) return "TPS==";
  const auto found = kLabels.find(name);
  // Unknown names are cut to their first six characters.
  return found != kLabels.end() ? QString(found->second) : QString::fromStdString(name).left(6);
}

void PaintTrend(QPainter& p, QSize size, const TrendData& data) {
  p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  Axes axes;
  axes.left = kLeftMargin;
  axes.right = size.width() - kRightMargin;
  // Empty data keeps the default axis span; the legend and lanes still draw, so a blank chart is
  // still produced.
  if (!data.Empty()) {
    axes.fromMs = data.fromMs;
    axes.toMs = data.toMs;
  }
  FitSnrScale(data, axes);
  DrawLegend(p, size.width());
  // Four lanes and three gaps share the height between the margins. At 900 px, each lane is (900 -
  // 22 - 26 - 18) / 4 = 208.5 px.
  const double laneHeight = (size.height() - kTopMargin - kBottomMargin - 3.0 * kLaneGap) / 4.0;
  for (int d = 1; d <= 4; ++d) {
    const DemodTrend& trend = data.demods[static_cast<std::size_t>(d - 1)];
    const QRectF lane(axes.left, kTopMargin + (d - 1) * (laneHeight + kLaneGap),
                      axes.right - axes.left, laneHeight);
    // The shade goes first, so the frame, grid and lines draw over it.
    DrawUnavailable(p, axes, lane, trend);
    DrawLaneFrame(p, axes, lane, d);
    p.save();
    // Clipping keeps lines inside the lane; restore removes the clip before the events and the
    // next lane.
    p.setClipRect(lane);
    // BER is drawn before S/N, so the S/N line lies on top.
    DrawSeries(
        p, axes, trend.ber, [&](double v) { return BerY(lane, v); }, kBerColour);
    DrawSeries(
        p, axes, trend.snrDb, [&](double v) { return SnrY(axes, lane, v); }, kSnrColour);
    p.restore();
    DrawEvents(p, axes, lane, d, data.events);
  }
  // Empty data gets no time axis, since its span is only the default.
  if (!data.Empty()) DrawTimeAxis(p, axes, size.height() - kBottomMargin);
}

void PaintTrend(QPaintDevice& device, const TrendData& data) {
  QPainter painter(&device);
  // The painter ends when it goes out of scope here, before SaveTrendPng saves the image.
  PaintTrend(painter, QSize(device.width(), device.height()), data);
}

bool SaveTrendPng(const TrendData& data, QSize size, const QString& path) {
  // RGB32 has no alpha channel; PaintTrend fills the whole image white first.
  QImage image(size, QImage::Format_RGB32);
  PaintTrend(image, data);
  // Returns false when the image cannot be saved as PNG at `path`.
  return image.save(path, "PNG");
}

}  // namespace quadctl::monitoring::ui
