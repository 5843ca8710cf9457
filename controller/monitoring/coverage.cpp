/*
 * Holds the shared rules that turn readings into time. They decide which rows are unavailable or
 * degraded and how much time a reading covers before the next one. CoverageCounter keeps running
 * totals: each Add charges the previous reading with what Cover allows, then stores the new one.
 */
#include "monitoring/coverage.h"

#include <algorithm>

#include "monitoring/definitions.h"

namespace quadctl::monitoring {

namespace {

std::optional<double> ReedSolomonBerOf(const LogRow& row) {
  // A logged BER is used first; otherwise it is derived from the raw count.
  if (row.berReedSolomon) return row.berReedSolomon;
  if (row.rsCount) return ReedSolomonBer(*row.rsCount);
  return std::nullopt;
}

}  // namespace

bool IsUnavailable(const LogRow& row) {
  return row.outcome != link::OutcomeKind::Ok || row.present != true || row.powered != true ||
         row.locked != true;
}

bool IsDegraded(const LogRow& row) {
  const std::optional<double> r = ReedSolomonBerOf(row);
  // Degraded requires available, so the two never overlap.
  return !IsUnavailable(row) && r && *r > kQefLimit;
}

CoverStep Cover(std::int64_t previousMs, std::int64_t nextMs, std::int64_t intervalMs) {
  // Interval 1000 gives a cap of 3000 ms; a next reading 5000 ms later covers 3000 and sets
  // gapFollows.
  const std::int64_t cap = kCoverIntervals * std::max<std::int64_t>(intervalMs, 1);
  const std::int64_t delta = nextMs - previousMs;
  if (delta <= 0) return {};
  return {std::min(delta, cap), delta > cap};
}

bool CoversUpTo(std::int64_t previousMs, std::int64_t nextMs, std::int64_t intervalMs) {
  // Equal times count as covered even though Cover gives zero.
  return nextMs >= previousMs && !Cover(previousMs, nextMs, intervalMs).gapFollows;
}

CoverageCounter::CoverageCounter(std::int64_t intervalMs) : intervalMs_(intervalMs) {}

void CoverageCounter::Add(std::int64_t timeMs, bool unavailable, bool degraded) {
  if (hasLast_) {
    const std::int64_t covered = Cover(lastMs_, timeMs, intervalMs_).coveredMs;
    totals_.monitoredMs += covered;
    if (lastUnavailable_) totals_.unavailableMs += covered;
    if (!lastUnavailable_ && lastDegraded_) totals_.degradedMs += covered;
  }
  // The newest reading is not charged until a later Add arrives.
  hasLast_ = true;
  lastMs_ = timeMs;
  lastUnavailable_ = unavailable;
  lastDegraded_ = degraded;
}

}  // namespace quadctl::monitoring
