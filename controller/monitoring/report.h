// The availability report of a log folder: per unit and demodulator the figures of the
// accumulator, the events of the event logs and the lines the readers passed over; as a
// one-screen text table and as JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitoring/availability.h"
#include "monitoring/log_reader.h"

namespace quadctl::monitoring {

struct UnitReport {
  std::string unit;
  std::int64_t intervalMs = 0;  // the reading interval, judged from the first readings
  std::int64_t rows = 0;
  AvailabilityResult availability;
  std::vector<EventRecord> events;
};

struct Report {
  std::string logDir;
  TimeWindow window;
  std::vector<UnitReport> units;  // ordered by address
  SkippedLines skipped;
  std::vector<std::string> errors;  // files that could not be read
};

struct ReportRequest {
  std::string logDir;
  TimeWindow window;
  std::optional<std::string> unit;  // only this unit's logs
};

// Reads the folder's logs, streamed; empty with `error` set when the folder cannot be read.
std::optional<Report> BuildReport(const ReportRequest& request, std::string& error);

// The reading interval a run of readings used: 3 s when their typical spacing is 2 s or more,
// else 1 s. `deltasMs` are the spacings of successive readings of one demodulator.
std::int64_t JudgeIntervalMs(std::vector<std::int64_t> deltasMs);

// "12d 03:04:05", or "03:04:05" under a day; to the nearest second. Every duration shown to a
// person goes through it.
std::string DurationText(std::int64_t ms);
std::string ReportText(const Report& report);
// One JSON object (no newline), camelCase keys with their units in the names.
std::string ReportJson(const Report& report);

}  // namespace quadctl::monitoring
