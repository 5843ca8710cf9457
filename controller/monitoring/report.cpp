/*
 * Builds the availability report by streaming each log file of the folder once: CSV rows go to a
 * per-unit UnitBuilder, event-log records to a per-unit list. Each UnitBuilder holds its unit's
 * first rows until their spacing gives the reading interval. It then creates the
 * AvailabilityAccumulator with that interval, replays the held rows and passes later rows straight
 * through. After all files, each builder is finished into a UnitReport, in address order, and
 * given its unit's events.
 */
#include "monitoring/report.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

namespace quadctl::monitoring {

namespace {

// Holds a unit's first readings until their spacing tells the interval, then feeds the
// accumulator: the log does not record the interval it was read at.
class UnitBuilder {
 public:
  // With four rows per read, 64 rows give each demodulator about 15 spacings to judge from.
  static constexpr std::size_t kJudgeRows = 64;

  void Add(const LogRow& row) {
    ++rows_;
    if (accumulator_) {
      accumulator_->Add(row);
      return;
    }
    if (row.demod >= 1 && row.demod <= 4) {
      std::optional<std::int64_t>& last = lastMs_[static_cast<std::size_t>(row.demod - 1)];
      // Only forward steps count: a repeated or earlier timestamp, such as a clock step back, adds
      // no spacing.
      if (last && row.timeMs > *last) deltas_.push_back(row.timeMs - *last);
      last = row.timeMs;
    }
    held_.push_back(row);
    if (held_.size() >= kJudgeRows) Start();
  }

  void Finish(UnitReport& unit) {
    // A unit with fewer than kJudgeRows rows starts here, judged from the spacings it has; an
    // empty list gives 1000 ms.
    Start();
    unit.intervalMs = intervalMs_;
    unit.rows = rows_;
    unit.availability = accumulator_->Result();
  }

 private:
  void Start() {
    if (accumulator_) return;
    intervalMs_ = JudgeIntervalMs(std::move(deltas_));
    accumulator_ = std::make_unique<AvailabilityAccumulator>(intervalMs_);
    for (const LogRow& row : held_) accumulator_->Add(row);
    held_.clear();
    held_.shrink_to_fit();
  }

  std::vector<LogRow> held_;
  std::vector<std::int64_t> deltas_;
  std::array<std::optional<std::int64_t>, 4> lastMs_;
  std::unique_ptr<AvailabilityAccumulator> accumulator_;
  std::int64_t intervalMs_ = 1000;
  std::int64_t rows_ = 0;
};

}  // namespace

std::int64_t JudgeIntervalMs(std::vector<std::int64_t> deltasMs) {
  if (deltasMs.empty()) return 1000;
  auto middle = deltasMs.begin() + static_cast<std::ptrdiff_t>(deltasMs.size() / 2);
  // nth_element puts the upper median at middle, so a few long gaps or quick retries do not sway
  // it; e.g. spacings {1000, 1000, 3000} give 1000, hence 1 s.
  std::nth_element(deltasMs.begin(), middle, deltasMs.end());
  return *middle >= 2000 ? 3000 : 1000;
}

std::optional<Report> BuildReport(const ReportRequest& request, std::string& error) {
  std::vector<LogFileName> files = ListLogFiles(request.logDir, error);
  if (!error.empty()) return std::nullopt;
  Report report;
  report.logDir = request.logDir;
  report.window = request.window;
  std::map<std::string, UnitBuilder> builders;
  std::map<std::string, std::vector<EventRecord>> events;
  for (const LogFileName& file : files) {
    if (request.unit && file.unit != *request.unit) continue;
    std::string fileError;
    bool read = false;
    if (file.events) {
      std::vector<EventRecord>& list = events[file.unit];
      read = ReadEventLog(
          file.path, request.window, [&](const EventRecord& e) { list.push_back(e); },
          report.skipped, fileError);
    } else {
      // The builder is created even for a file that yields no rows, so such a unit still appears
      // with rows = 0. A unit with only event logs gets no UnitReport.
      UnitBuilder& builder = builders[file.unit];
      read = ReadCsvLog(
          file.path, request.window,
          [&](const LogRow& row) {
            if (row.unit == file.unit) {
              builder.Add(row);
            } else {
              ++report.skipped.foreignLines;  // a row of another unit in this unit's file
            }
          },
          report.skipped, fileError);
    }
    // A failing file is listed in errors, and the rest of the folder is still read.
    if (!read) report.errors.push_back(fileError);
  }
  for (auto& [unit, builder] : builders) {
    UnitReport& u = report.units.emplace_back();
    u.unit = unit;
    builder.Finish(u);
    // operator[] yields an empty list for a unit that had no event log.
    u.events = std::move(events[unit]);
  }
  return report;
}

}  // namespace quadctl::monitoring
