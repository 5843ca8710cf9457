// What the shells use to record a monitoring run: each cycle's outcome becomes measurement-log
// rows (for a read) and events (for any), written to both logs and kept for the caller until
// the next outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/outcome.h"
#include "monitoring/csv_log.h"
#include "monitoring/event.h"
#include "monitoring/event_detector.h"
#include "monitoring/event_log.h"
#include "monitoring/log_row.h"
#include "monitoring/reading.h"

namespace quadctl::monitoring {

class Recorder {
 public:
  // Logs go to `dir`, named after the unit's address `unit`.
  Recorder(std::string dir, std::string unit);

  // Records the outcome of a cycle that ended at `utcMs`, with the figures of captures taken
  // right after a read on their demodulators' rows. A log that cannot be written is kept as
  // lastError() and tried again at the next line; recording goes on.
  void Record(const link::Outcome& outcome, std::int64_t utcMs,
              std::span<const CaptureFigures> captures = {});

  // The rows and events of the last Record.
  const std::vector<LogRow>& rows() const { return rows_; }
  const std::vector<Event>& events() const { return events_; }
  // The first write error of the last Record; empty when all its writes worked.
  const std::optional<WriteError>& lastError() const { return lastError_; }
  // The files written last; before any, those of `utcMs`.
  std::string CsvPath(std::int64_t utcMs) const;
  std::string EventsPath(std::int64_t utcMs) const;
  // The files this recorder wrote lines into, oldest first.
  const std::vector<std::string>& CsvWritten() const { return csv_.written(); }
  const std::vector<std::string>& EventsWritten() const { return eventLog_.written(); }
  const std::string& unit() const { return unit_; }
  void Close();

 private:
  void Note(std::optional<WriteError> error);

  std::string unit_;
  CsvLog csv_;
  EventLog eventLog_;
  EventDetector detector_;
  std::vector<LogRow> rows_;
  std::vector<Event> events_;
  std::optional<WriteError> lastError_;
};

}  // namespace quadctl::monitoring
