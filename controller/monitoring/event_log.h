// The event log: one JSON object per line beside the measurement log
// (<dir>/quadctl-<unit>-<UTC date>-events.jsonl), a file per UTC day.
#pragma once

#include <optional>
#include <string>

#include "monitoring/event.h"
#include "monitoring/log_file.h"

namespace quadctl::monitoring {

// {"time":"...Z","unit":"...","demod":N,"event":"...",<fields>} with its newline.
std::string EventJsonLine(const Event& event);

class EventLog {
 public:
  EventLog(std::string dir, std::string unit);

  // Writes the event whole, to the file of its own UTC date.
  std::optional<WriteError> Write(const Event& event);
  const std::string& path() const { return file_.path(); }
  const std::vector<std::string>& written() const { return file_.written(); }
  std::string PathFor(std::int64_t utcMs) const { return file_.PathFor(utcMs); }
  void Close() { file_.Close(); }

 private:
  DailyFile file_;
};

}  // namespace quadctl::monitoring
