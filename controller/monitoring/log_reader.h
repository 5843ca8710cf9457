// Reading a folder of logs back: the measurement logs (CSV) and the event logs (JSON lines),
// streamed line by line in bounded memory, whatever bytes the files hold.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitoring/log_row.h"

namespace quadctl::monitoring {

// A log file of the folder, known by its name: quadctl-<unit>-<YYYY-MM-DD>.csv or
// quadctl-<unit>-<YYYY-MM-DD>-events.jsonl.
struct LogFileName {
  std::string path;
  std::string unit;
  std::string date;
  bool events = false;
};

std::optional<LogFileName> ParseLogFileName(std::string_view fileName);
// The log files of `dir` ordered by unit, then date; other files are left alone. Empty with
// `error` set when the folder cannot be read.
std::vector<LogFileName> ListLogFiles(const std::string& dir, std::string& error);

// Lines a reader passed over, by kind.
struct SkippedLines {
  std::int64_t cutRows = 0;       // a row cut short (a crash while writing it)
  std::int64_t foreignLines = 0;  // anything that is no row of the log
  std::int64_t extraHeaders = 0;  // a header again after the first line
  std::int64_t badFiles = 0;      // a file without the log's header, or unreadable
  std::int64_t Total() const { return cutRows + foreignLines + extraHeaders; }
  SkippedLines& operator+=(const SkippedLines& other);
};

// Rows and events from `fromMs` (inclusive) to `toMs` (exclusive); no bound when empty.
struct TimeWindow {
  std::optional<std::int64_t> fromMs;
  std::optional<std::int64_t> toMs;
  bool Contains(std::int64_t timeMs) const {
    return (!fromMs || timeMs >= *fromMs) && (!toMs || timeMs < *toMs);
  }
};

// Streams the rows of one measurement log in file order. The header is checked by its column
// names (any order). False with `error` set when the file cannot be opened.
bool ReadCsvLog(const std::string& path, const TimeWindow& window,
                const std::function<void(const LogRow&)>& onRow, SkippedLines& skipped,
                std::string& error);
// The one CSV line as a row under the given header order: columnOf[k] is the field of column k of
// kLogColumnTable (kLogColumns, optionally followed by kCaptureLogColumns; -1 for a column the
// header lacks); empty when it is no row.
std::optional<LogRow> ParseCsvRow(std::string_view line, const std::vector<int>& columnOf);

// The fields of an event line the report uses.
struct EventRecord {
  std::int64_t timeMs = 0;
  std::string unit;
  int demod = 0;
  std::string event;
  std::string outcome;  // commands only
};

// The event line's fields; empty when the line is no flat JSON object with time and event.
std::optional<EventRecord> ParseEventLine(std::string_view line);
bool ReadEventLog(const std::string& path, const TimeWindow& window,
                  const std::function<void(const EventRecord&)>& onEvent, SkippedLines& skipped,
                  std::string& error);

}  // namespace quadctl::monitoring
