/*
 * Turns the rows of one unit into availability figures for each demodulator. Add sends each row to
 * one of four Demod slots. It first charges the slot's previous reading with the time up to this
 * row, using the shared Cover rule, and then stores the row as `last`. Outages are tracked across
 * readings in inOutage, outageMs and outageStartMs, so the longest run and its start are kept.
 * Result charges each copied slot's last reading one interval and takes the S/N figures from its
 * SnrHistogram.
 */
#include "monitoring/availability.h"

#include <algorithm>
#include <cmath>

#include "monitoring/coverage.h"
#include "monitoring/definitions.h"

namespace quadctl::monitoring {

namespace {

constexpr double kSnrLowDb = -10.0;
constexpr double kSnrHighDb = 60.0;
constexpr double kSnrBinsPerDb = 100.0;

// Takes the vector by value so nth_element reorders a copy; rank stays below values.size() because
// ValueAt only asks for ranks below count_.
double NthValue(std::vector<double> values, std::uint64_t rank) {
  const auto nth = values.begin() + static_cast<std::ptrdiff_t>(rank);
  std::nth_element(values.begin(), nth, values.end());
  return *nth;
}

}  // namespace

std::optional<double> DemodAvailability::AvailabilityPercent() const {
  // Gives no figure at all for zero or negative monitored time; 3600000 ms monitored with 36000
  // unavailable gives 100 × (1 − 0.01) = 99.0.
  if (monitoredMs <= 0) return std::nullopt;
  return 100.0 * (1.0 - static_cast<double>(unavailableMs) / static_cast<double>(monitoredMs));
}

// (60 − (−10)) × 100 + 1 = 7001 bins, one per 0.01 dB step with both ends included.
SnrHistogram::SnrHistogram()
    : bins_(static_cast<std::size_t>((kSnrHighDb - kSnrLowDb) * kSnrBinsPerDb) + 1, 0) {}

void SnrHistogram::Add(double snrDb) {
  // NaN and infinities are dropped without counting, so they touch neither the median nor min and
  // max.
  if (!std::isfinite(snrDb)) return;
  if (snrDb < kSnrLowDb) {
    below_.push_back(snrDb);
  } else if (snrDb > kSnrHighDb) {
    above_.push_back(snrDb);
  } else {
    // Rounds to the nearest step: 12.34 dB gives 22.34 × 100, which is bin 2234.
    const auto bin = static_cast<std::size_t>(std::llround((snrDb - kSnrLowDb) * kSnrBinsPerDb));
    ++bins_[std::min(bin, bins_.size() - 1)];
  }
  ++count_;
  min_ = min_ ? std::min(*min_, snrDb) : snrDb;
  max_ = max_ ? std::max(*max_, snrDb) : snrDb;
}

double SnrHistogram::ValueAt(std::uint64_t rank) const {
  if (rank < below_.size()) return NthValue(below_, rank);
  std::uint64_t seen = below_.size();
  for (std::size_t i = 0; i < bins_.size(); ++i) {
    seen += bins_[i];
    // The first bin whose running count passes rank holds it: with below_ empty and bins holding 2
    // then 3, rank 3 lands in the second bin, since seen goes 2, then 5.
    if (seen > rank) {
      const double value = static_cast<double>(i) / kSnrBinsPerDb + kSnrLowDb;
      // A lone 12.344 dB falls into the 12.34 bin and clamps back to 12.344; min_ and max_ are set
      // whenever a bin holds a count.
      return std::clamp(value, *min_, *max_);
    }
  }
  // Ranks past every bin index into above_, offset by everything counted before it.
  return NthValue(above_, rank - seen);
}

std::optional<double> SnrHistogram::Median() const {
  if (count_ == 0) return std::nullopt;
  // Count 5 gives rank 2. Count 4 averages ranks 1 and 2.
  if (count_ % 2 == 1) return ValueAt(count_ / 2);
  return (ValueAt(count_ / 2 - 1) + ValueAt(count_ / 2)) / 2.0;
}

AvailabilityAccumulator::AvailabilityAccumulator(std::int64_t intervalMs)
    : intervalMs_(std::max<std::int64_t>(intervalMs, 1)) {
  for (std::size_t i = 0; i < demods_.size(); ++i) {
    // Slots 0..3 carry demodulators 1..4, so Result copies figures out without renumbering.
    demods_[i].figures.demod = static_cast<int>(i) + 1;
  }
}

// d.last must be set.
void AvailabilityAccumulator::Cover(Demod& d, std::int64_t coveredMs, bool gapFollows) {
  DemodAvailability& f = d.figures;
  const Reading& r = *d.last;
  f.monitoredMs += coveredMs;
  if (r.unavailable) {
    f.unavailableMs += coveredMs;
    if (!d.inOutage) {
      d.inOutage = true;
      d.outageMs = 0;
      d.outageStartMs = r.timeMs;
    }
    d.outageMs += coveredMs;
    // Checked on every extension, so an outage still running when the rows end is counted too.
    if (d.outageMs > f.longestOutageMs) {
      f.longestOutageMs = d.outageMs;
      f.longestOutageStartMs = d.outageStartMs;
    }
  } else {
    d.inOutage = false;
    if (r.degraded) f.degradedMs += coveredMs;
  }
  // Time nobody watched does not join the outages on either side of it.
  if (gapFollows) d.inOutage = false;
}

void AvailabilityAccumulator::Add(const LogRow& row) {
  if (row.demod < 1 || row.demod > static_cast<int>(demods_.size())) return;
  Demod& d = demods_[static_cast<std::size_t>(row.demod - 1)];
  if (d.last) {
    // With interval 1000 and rows at 0 and 5000, the reading at 0 is charged 3000 ms and a gap
    // follows; this must run before d.last is replaced.
    const CoverStep step = monitoring::Cover(d.last->timeMs, row.timeMs, intervalMs_);
    Cover(d, step.coveredMs, step.gapFollows);
  }
  Reading reading;
  reading.timeMs = row.timeMs;
  reading.unavailable = IsUnavailable(row);
  reading.degraded = IsDegraded(row);
  d.last = reading;
  DemodAvailability& f = d.figures;
  if (!f.firstMs) f.firstMs = row.timeMs;
  f.lastMs = row.timeMs;
  // Rows without a lock state leave lastLocked alone, so locked, unknown, unlocked still counts
  // one loss.
  if (row.locked) {
    if (d.lastLocked == true && !*row.locked) ++f.lockLosses;
    d.lastLocked = row.locked;
  }
  // An unlocked demodulator's S/N estimate means nothing; the figures describe the signal while
  // it was delivered.
  if (!reading.unavailable && row.snrDb) d.snr.Add(*row.snrDb);
}

AvailabilityResult AvailabilityAccumulator::Result() const {
  AvailabilityResult result;
  for (std::size_t i = 0; i < demods_.size(); ++i) {
    // A copy, so the running state stays intact and more rows may follow.
    Demod d = demods_[i];
    // The gap flag closes any outage after this final interval.
    if (d.last) Cover(d, intervalMs_, true);
    d.figures.snrDbMin = d.snr.Min();
    d.figures.snrDbMedian = d.snr.Median();
    d.figures.snrDbMax = d.snr.Max();
    result.demods[i] = d.figures;
  }
  return result;
}

}  // namespace quadctl::monitoring
