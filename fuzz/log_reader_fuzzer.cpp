// Any bytes as a measurement log and as an event log: the reader passes over what is no row and
// never hands the availability figures a row that makes them negative or larger than the time
// monitored.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "monitoring/availability.h"
#include "monitoring/csv_log.h"
#include "monitoring/log_reader.h"
#include "monitoring/utc_time.h"

namespace {

using namespace quadctl::monitoring;

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<int> WrittenOrder() {
  std::vector<int> columnOf;
  const auto columns = static_cast<int>(kLogColumns.size() + kCaptureLogColumns.size());
  for (int i = 0; i < columns; ++i) columnOf.push_back(i);
  return columnOf;
}

// A row read from a line is written again as a line that reads back as the same reading.
void CheckRow(const LogRow& row, const std::vector<int>& columnOf) {
  const std::string line = CsvLine(row);
  const std::optional<LogRow> back =
      ParseCsvRow(std::string_view(line).substr(0, line.size() - 1), columnOf);
  Require(back && back->timeMs == row.timeMs && back->demod == row.demod &&
          back->outcome == row.outcome && back->locked == row.locked && back->unit == row.unit);
}

void CheckFigures(const AvailabilityResult& result) {
  for (const DemodAvailability& d : result.demods) {
    Require(d.unavailableMs >= 0 && d.degradedMs >= 0 && d.longestOutageMs >= 0);
    Require(d.unavailableMs + d.degradedMs <= d.monitoredMs);
    Require(d.longestOutageMs <= d.unavailableMs);
    if (d.snrDbMedian) Require(*d.snrDbMin <= *d.snrDbMedian && *d.snrDbMedian <= *d.snrDbMax);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<int> columnOf = WrittenOrder();
  static const std::string path = "/tmp/fuzz_log_reader-" + std::to_string(getpid()) + ".csv";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseUtcTime(text.substr(0, 30));
  ParseLogFileName(text.substr(0, 60));
  ParseEventLine(text);
  // The whole input as the body of a log under the written header.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << CsvHeader() << text;
  AvailabilityAccumulator accumulator(1000);
  SkippedLines skipped;
  std::string error;
  ReadCsvLog(
      path, {},
      [&](const LogRow& row) {
        CheckRow(row, columnOf);
        accumulator.Add(row);
      },
      skipped, error);
  CheckFigures(accumulator.Result());
  ReadEventLog(
      path, {}, [](const EventRecord&) {}, skipped, error);
  return 0;
}
