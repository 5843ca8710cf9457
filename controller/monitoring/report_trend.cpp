/*
 * Rebuilds one unit's trend for the report's picture. It reads the unit's CSV logs a second time
 * into a TrendBuilder that keeps everything but thins each series to the picture's width. It then
 * adds the events the report already collected.
 */
#include "monitoring/report_trend.h"

#include <algorithm>

namespace quadctl::monitoring {

namespace {

// The first and the last reading of any demodulator.
std::pair<std::int64_t, std::int64_t> MonitoredSpan(const UnitReport& unit) {
  std::int64_t from = INT64_MAX;
  std::int64_t to = INT64_MIN;
  for (const DemodAvailability& d : unit.availability.demods) {
    if (d.firstMs) from = std::min(from, *d.firstMs);
    if (d.lastMs) to = std::max(to, *d.lastMs);
  }
  // With no readings at all the span is {0, 0}, which makes the resolution 1 ms.
  return from <= to ? std::pair{from, to} : std::pair<std::int64_t, std::int64_t>{0, 0};
}

}  // namespace

TrendData ReportTrend(const ReportRequest& request, const UnitReport& unit, int columns,
                      std::string& error) {
  const std::int64_t intervalMs = unit.intervalMs > 0 ? unit.intervalMs : 1000;
  TrendBuilder builder(intervalMs);
  const auto [fromMs, toMs] = MonitoredSpan(unit);
  // E.g. a week (604,800,000 ms) over 1600 columns gives buckets of 378,000 ms. The bucket is at
  // least 1 ms, even for an empty span.
  builder.setResolution(std::max<std::int64_t>(1, (toMs - fromMs) / std::max(columns, 1)));
  const std::vector<LogFileName> files = ListLogFiles(request.logDir, error);
  if (!error.empty()) return {};
  SkippedLines skipped;  // the report has counted them already
  for (const LogFileName& file : files) {
    if (file.events || file.unit != unit.unit) continue;
    std::string fileError;
    ReadCsvLog(
        file.path, request.window, [&](const LogRow& row) { builder.Add(row); }, skipped,
        fileError);
  }
  // Events are added after all rows; their outcome field is left empty.
  for (const EventRecord& e : unit.events)
    builder.Add(Event{e.timeMs, e.unit, e.demod, e.event, {}});
  return builder.Data();
}

}  // namespace quadctl::monitoring
