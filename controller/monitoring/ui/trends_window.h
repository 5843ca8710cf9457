// The Trends window: the trend chart of the last hour of the running monitoring, kept in memory
// and redrawn with each read, and "Save as PNG".
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "monitoring/trend.h"

class QLabel;
class QPushButton;

namespace quadctl::monitoring::ui {

inline constexpr std::int64_t kTrendsWindowKeepMs = 3'600'000;

// Paints a TrendData over the widget.
class TrendCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit TrendCanvas(const TrendData* data, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TrendData* data_;
};

class TrendsWindow : public QWidget {
  Q_OBJECT
 public:
  // askPngPath: the save dialog; returns the chosen path, empty on cancel.
  explicit TrendsWindow(std::function<QString(QWidget*)> askPngPath, QWidget* parent = nullptr);

  // The readings' interval, which bounds how far one reading covers.
  void setInterval(std::int64_t intervalMs) { builder_.setInterval(intervalMs); }
  void addRows(const std::vector<LogRow>& rows);
  void addEvent(const Event& event);
  // Forgets every reading and event shown (another unit's readings follow).
  void startOver();

  const TrendData& shown() const { return shown_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* statusLine() const { return status_; }

  // The chart at the canvas's size as a PNG; the window's status line says where or why not.
  bool savePng(const QString& path);

 private:
  void refresh();

  std::function<QString(QWidget*)> askPngPath_;
  TrendBuilder builder_;
  TrendData shown_;
  TrendCanvas* canvas_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace quadctl::monitoring::ui
