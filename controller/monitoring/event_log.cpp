/*
 * Writes events as JSON lines to a daily file beside the measurement log. EventJsonLine puts the
 * four fixed keys first and appends the event's fields, which are already JSON. EventLog files
 * each line under the event's own time.
 */
#include "monitoring/event_log.h"

#include <utility>

#include "monitoring/event_detector.h"

namespace quadctl::monitoring {

std::string EventJsonLine(const Event& event) {
  std::string line = "{\"time\":" + JsonString(IsoUtcTime(event.timeMs));
  line += ",\"unit\":" + JsonString(event.unit);
  line += ",\"demod\":" + std::to_string(event.demod);
  line += ",\"event\":" + JsonString(event.event);
  // Values are spliced in as they are, since Event fields already hold JSON text.
  for (const auto& [key, value] : event.fields) line += ',' + JsonString(key) + ':' + value;
  return line + "}\n";
}

EventLog::EventLog(std::string dir, std::string unit)
    : file_(std::move(dir), std::move(unit), "-events.jsonl", {}) {}

std::optional<WriteError> EventLog::Write(const Event& event) {
  return file_.Append(event.timeMs, EventJsonLine(event));
}

}  // namespace quadctl::monitoring
