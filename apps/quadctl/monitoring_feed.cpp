/*
 * Sends each cycle's outcome to the Trends window and, while a Recorder exists, to the logs.
 * StartLogging creates the recorder and FollowUnit restarts it when the read address changes.
 * OnOutcome either derives rows and events itself, when not logging, or takes them from the
 * recorder for the recorder's own unit only. failing_ makes a log-write failure reach the status
 * line once per run of failures.
 */
#include "apps/quadctl/monitoring_feed.h"

#include <QDir>
#include <QFileInfo>

#include "link/outcome.h"
#include "monitoring/reading.h"
#include "monitoring/ui/trends_window.h"

namespace quadctl::ui {

MonitoringFeed::MonitoringFeed(monitoring::ui::TrendsWindow& trends) : trends_(trends) {}

MonitoringFeed::~MonitoringFeed() {
  StopLogging();
}

QString MonitoringFeed::StartLogging(const QString& dir, const std::string& unit,
                                     std::int64_t utcMs) {
  // The recorder is created before the folder check, so logging stays on even when the folder
  // cannot be written. Setting failing_ means OnOutcome stays silent until a write succeeds and
  // then fails again.
  recorder_ = std::make_unique<monitoring::Recorder>(dir.toStdString(), unit);
  dir_ = dir;
  failing_ = false;
  const QString csv = QString::fromStdString(recorder_->CsvPath(utcMs));
  // The folder is made here so that an unwritable place is named at once, not at the first read.
  if (!QDir().mkpath(dir) || !QFileInfo(dir).isWritable()) {
    failing_ = true;
    return QString::fromStdString(
        monitoring::WriteError{csv.toStdString(), "the folder cannot be written"}.Text());
  }
  return "Logging to " + csv;
}

void MonitoringFeed::StopLogging() {
  if (recorder_) recorder_->Close();
  recorder_.reset();
}

std::optional<QString> MonitoringFeed::FollowUnit(const std::string& unit, std::int64_t utcMs) {
  // Nothing changes when not logging or when the unit is the same.
  if (!recorder_ || recorder_->unit() == unit) return std::nullopt;
  const QString dir = dir_;
  StopLogging();
  // The detector and Trends window start fresh, so the new unit's events do not continue from the
  // old unit's readings.
  detector_ = monitoring::EventDetector{};
  trends_.startOver();
  return StartLogging(dir, unit, utcMs);
}

std::optional<QString> MonitoringFeed::OnOutcome(const link::Outcome& outcome,
                                                 const std::string& unit, std::int64_t intervalMs,
                                                 std::int64_t utcMs) {
  trends_.setInterval(intervalMs);
  if (!recorder_) {
    // When not logging, the rows come from ReadingRows and the events from the detector, plus an
    // optional command event.
    const std::vector<monitoring::LogRow> rows = monitoring::ReadingRows(outcome, unit, utcMs);
    std::vector<monitoring::Event> events = detector_.OnReading(rows);
    if (auto e = monitoring::EventDetector::OnCommand(outcome, unit, utcMs)) events.push_back(*e);
    trends_.addRows(rows);
    for (const monitoring::Event& e : events) trends_.addEvent(e);
    return std::nullopt;
  }
  // The last answer (or silence) of the unit left behind belongs in neither log.
  if (outcome.address != recorder_->unit()) return std::nullopt;
  recorder_->Record(outcome, utcMs);
  // Kept current, so that the Trends window's events carry on when logging stops.
  detector_.OnReading(recorder_->rows());
  trends_.addRows(recorder_->rows());
  for (const monitoring::Event& e : recorder_->events()) trends_.addEvent(e);
  // For example, the first failing write gives failing true with failing_ false, so the text is
  // returned. Further failures return nullopt. A successful write clears failing_, so the next
  // failure is reported again.
  const bool failing = recorder_->lastError().has_value();
  const bool started = failing && !failing_;
  failing_ = failing;
  if (started) return QString::fromStdString(recorder_->lastError()->Text());
  return std::nullopt;
}

}  // namespace quadctl::ui
