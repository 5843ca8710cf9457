// The main window's reads as monitoring: every outcome's rows and events go to the Trends
// window, and to the measurement and event logs while "Log Readings" is checked.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "monitoring/event_detector.h"
#include "monitoring/recorder.h"

namespace quadctl::link {
struct Outcome;
}

namespace quadctl::monitoring::ui {
class TrendsWindow;
}

namespace quadctl::ui {

class MonitoringFeed {
 public:
  explicit MonitoringFeed(monitoring::ui::TrendsWindow& trends);
  ~MonitoringFeed();

  // Logging into `dir` for the unit at `unit`; returns the status line's text ("Logging to "
  // and the file, or why the folder cannot be written; logging still tries each read).
  QString StartLogging(const QString& dir, const std::string& unit, std::int64_t utcMs);
  void StopLogging();
  bool logging() const { return recorder_ != nullptr; }
  // The reads now go to `unit`. While logging under another address, its logs are closed, those
  // of `unit` begin and the Trends window starts over; returns the status line's text then.
  std::optional<QString> FollowUnit(const std::string& unit, std::int64_t utcMs);

  // One cycle's outcome at `utcMs`, the reads `intervalMs` apart. Returns a text for the status
  // line when a log write has just started failing.
  std::optional<QString> OnOutcome(const link::Outcome& outcome, const std::string& unit,
                                   std::int64_t intervalMs, std::int64_t utcMs);

 private:
  monitoring::ui::TrendsWindow& trends_;
  monitoring::EventDetector detector_;
  std::unique_ptr<monitoring::Recorder> recorder_;
  QString dir_;
  bool failing_ = false;
};

}  // namespace quadctl::ui
