/*
 * Feeds each batch of log rows and each event into a TrendBuilder, then copies the builder's data
 * into shown_ and schedules a repaint. The canvas holds only a pointer to shown_, so it paints the
 * latest copy and never reads the builder. Saving renders that same copy to a PNG and reports the
 * result on the status line.
 */
#include "monitoring/ui/trends_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "monitoring/ui/trend_chart.h"

namespace quadctl::monitoring::ui {

namespace {
constexpr std::int64_t kDefaultIntervalMs = 1000;
const QSize kSmallestPng{800, 500};
}  // namespace

TrendCanvas::TrendCanvas(const TrendData* data, QWidget* parent) : QWidget(parent), data_(data) {
  setObjectName("TrendCanvas");
  setMinimumSize(640, 420);
}

void TrendCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintTrend(painter, size(), *data_);
}

TrendsWindow::TrendsWindow(std::function<QString(QWidget*)> askPngPath, QWidget* parent)
    : QWidget(parent, Qt::Window),
      askPngPath_(std::move(askPngPath)),
      builder_(kDefaultIntervalMs, kTrendsWindowKeepMs) {
  setObjectName("TrendsWindow");
  setWindowTitle("Trends");
  // The canvas reads shown_ through this pointer on every paint, so refresh assigns shown_ before
  // calling update.
  canvas_ = new TrendCanvas(&shown_, this);
  save_ = new QPushButton("Save as PNG", this);
  save_->setObjectName("SaveTrendsPng");
  status_ = new QLabel(this);
  status_->setObjectName("TrendsStatus");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(save_);
  bottom->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(canvas_, 1);
  layout->addLayout(bottom);
  resize(960, 640);
  connect(save_, &QPushButton::clicked, this, [this] {
    const QString path = askPngPath_ ? askPngPath_(this) : QString();
    if (!path.isEmpty()) savePng(path);
  });
}

void TrendsWindow::addRows(const std::vector<LogRow>& rows) {
  for (const LogRow& row : rows) builder_.Add(row);
  refresh();
}

void TrendsWindow::addEvent(const Event& event) {
  builder_.Add(event);
  refresh();
}

void TrendsWindow::startOver() {
  // A fresh builder also drops any interval given by setInterval and starts again at one second.
  builder_ = TrendBuilder(kDefaultIntervalMs, kTrendsWindowKeepMs);
  refresh();
}

void TrendsWindow::refresh() {
  shown_ = builder_.Data();
  canvas_->update();
}

bool TrendsWindow::savePng(const QString& path) {
  // expandedTo keeps the larger of each side: a 640x420 canvas saves an 800x500 PNG, and a
  // 1000x450 one saves 1000x500.
  const bool saved = SaveTrendPng(shown_, canvas_->size().expandedTo(kSmallestPng), path);
  status_->setText(saved ? "Saved to " + path : "Unable to write to " + path);
  return saved;
}

}  // namespace quadctl::monitoring::ui
