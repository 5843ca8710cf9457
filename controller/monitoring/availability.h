// Availability of each demodulator of one unit over a run of log rows: what the report prints,
// what `monitor` sums up at the end and what the exporter builds on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "monitoring/log_row.h"

namespace quadctl::monitoring {

struct DemodAvailability {
  int demod = 0;  // 1..4
  // Times of the first and last reading, in file order; empty before the first reading.
  std::optional<std::int64_t> firstMs;
  std::optional<std::int64_t> lastMs;
  std::int64_t monitoredMs = 0;
  std::int64_t unavailableMs = 0;
  std::int64_t degradedMs = 0;
  int lockLosses = 0;  // locked -> not locked, between readings that carry the lock state
  std::int64_t longestOutageMs = 0;
  std::optional<std::int64_t> longestOutageStartMs;
  std::optional<double> snrDbMin;
  std::optional<double> snrDbMedian;
  std::optional<double> snrDbMax;

  // 1 - unavailable / monitored, in percent; empty while nothing was monitored.
  std::optional<double> AvailabilityPercent() const;
};

struct AvailabilityResult {
  std::array<DemodAvailability, 4> demods;  // demodulators 1..4 in order
};

// S/N values in 0.01 dB bins from -10 to 60 dB, so a week of readings takes fixed memory: the
// median is taken in 0.01 dB steps, exact for values logged with two decimals. The few values
// outside the bins (the unit gives 0 to 24.1 dB; a log may hold anything) are kept as they are,
// so they neither pile up at an end nor move the median.
class SnrHistogram {
 public:
  SnrHistogram();
  void Add(double snrDb);
  std::optional<double> Median() const;
  std::optional<double> Min() const { return min_; }
  std::optional<double> Max() const { return max_; }

 private:
  double ValueAt(std::uint64_t rank) const;  // the rank-th smallest value (0-based), binned

  std::vector<std::uint32_t> bins_;
  std::vector<double> below_;
  std::vector<double> above_;
  std::uint64_t count_ = 0;
  std::optional<double> min_;
  std::optional<double> max_;
};

// Fed the rows of one unit in file (arrival) order. A reading covers the time up to the next
// reading of its demodulator, at most kCoverIntervals intervals; the rest of a longer gap is not
// monitored, and a next reading earlier than the last (the clock stepped back) covers nothing.
// The last reading covers one interval. Unavailable: the read failed, or the demodulator was
// absent, in standby or not locked; degraded: available with r above the QEF limit.
class AvailabilityAccumulator {
 public:
  explicit AvailabilityAccumulator(std::int64_t intervalMs);
  // Rows of other demodulators than 1..4 are ignored.
  void Add(const LogRow& row);
  AvailabilityResult Result() const;

 private:
  struct Reading {
    std::int64_t timeMs = 0;
    bool unavailable = false;
    bool degraded = false;
  };
  struct Demod {
    DemodAvailability figures;
    std::optional<Reading> last;
    std::optional<bool> lastLocked;
    bool inOutage = false;  // an outage runs up to `last`
    std::int64_t outageMs = 0;
    std::int64_t outageStartMs = 0;
    SnrHistogram snr;
  };
  static void Cover(Demod& d, std::int64_t coveredMs, bool gapFollows);

  std::int64_t intervalMs_;
  std::array<Demod, 4> demods_;
};

}  // namespace quadctl::monitoring
