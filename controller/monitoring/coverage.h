// How the readings of one demodulator turn into monitored, unavailable and degraded time: the
// rules the report, `monitor` and the exporter's counters share.
#pragma once

#include <cstdint>

#include "monitoring/log_row.h"

namespace quadctl::monitoring {

// Unavailable: the read failed, or the demodulator was absent, in standby or not locked.
bool IsUnavailable(const LogRow& row);
// Degraded: available with r above the QEF limit.
bool IsDegraded(const LogRow& row);

// What a reading at previousMs covers when the next one comes at nextMs: the time between, at
// most kCoverIntervals intervals, and nothing when the clock stepped back or stood still.
struct CoverStep {
  std::int64_t coveredMs = 0;
  bool gapFollows = false;  // the rest of a longer gap is not monitored
};
CoverStep Cover(std::int64_t previousMs, std::int64_t nextMs, std::int64_t intervalMs);
// Whether the reading at previousMs covers all the time up to nextMs: no gap that is not
// monitored lies between, and the clock did not step back.
bool CoversUpTo(std::int64_t previousMs, std::int64_t nextMs, std::int64_t intervalMs);

struct CoveredTime {
  std::int64_t monitoredMs = 0;
  std::int64_t unavailableMs = 0;
  std::int64_t degradedMs = 0;
};

// Running sums over a stream of readings, in fixed memory: each reading adds what the one before
// it covered, so the totals only ever grow (a Prometheus counter).
class CoverageCounter {
 public:
  explicit CoverageCounter(std::int64_t intervalMs);
  void Add(std::int64_t timeMs, bool unavailable, bool degraded);
  void Add(const LogRow& row) { Add(row.timeMs, IsUnavailable(row), IsDegraded(row)); }
  const CoveredTime& Totals() const { return totals_; }

 private:
  std::int64_t intervalMs_;
  bool hasLast_ = false;
  std::int64_t lastMs_ = 0;
  bool lastUnavailable_ = false;
  bool lastDegraded_ = false;
  CoveredTime totals_;
};

}  // namespace quadctl::monitoring
