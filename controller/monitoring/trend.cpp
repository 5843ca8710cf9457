#include "monitoring/trend.h"

#include <algorithm>
#include <array>

#include "monitoring/coverage.h"
#include "monitoring/definitions.h"

namespace quadctl::monitoring {

namespace {

// Appends [start, end) to the periods, joining it to the last one when they touch.
void AppendPeriod(std::vector<TrendPeriod>& periods, std::int64_t startMs, std::int64_t endMs) {
  if (endMs <= startMs) return;
  if (!periods.empty() && periods.back().endMs >= startMs && periods.back().startMs <= startMs) {
    periods.back().endMs = std::max(periods.back().endMs, endMs);
    return;
  }
  periods.push_back({startMs, endMs});
}

// Within one bucket of `resolutionMs` only the lowest and the highest value stay, in time order.
// A sample that starts a line is never merged with the ones before it, so no break is lost.
void AppendThinned(std::vector<TrendSample>& series, TrendSample sample,
                   std::int64_t resolutionMs) {
  const std::size_t n = series.size();
  if (resolutionMs <= 0 || n < 2 || sample.startsLine || series[n - 1].startsLine ||
      series[n - 2].timeMs / resolutionMs != sample.timeMs / resolutionMs ||
      series[n - 1].timeMs / resolutionMs != sample.timeMs / resolutionMs) {
    series.push_back(sample);
    return;
  }
  std::array<TrendSample, 3> three{series[n - 2], series[n - 1], sample};
  const auto [low, high] = std::minmax_element(
      three.begin(), three.end(),
      [](const TrendSample& a, const TrendSample& b) { return a.value < b.value; });
  const TrendSample lowSample = *low;
  const TrendSample highSample = *high;
  const bool lowFirst = lowSample.timeMs <= highSample.timeMs;
  const bool startsLine = series[n - 2].startsLine;
  series[n - 2] = lowFirst ? lowSample : highSample;
  series[n - 1] = lowFirst ? highSample : lowSample;
  series[n - 2].startsLine = startsLine;
  series[n - 1].startsLine = false;
}

template <typename T, typename Older>
void EraseIf(std::vector<T>& items, Older older) {
  items.erase(std::remove_if(items.begin(), items.end(), older), items.end());
}

}  // namespace

bool UnavailableReading(const LogRow& row) {
  return row.outcome != link::OutcomeKind::Ok || !row.present.value_or(false) ||
         !row.powered.value_or(false) || !row.locked.value_or(false);
}

TrendBuilder::TrendBuilder(std::int64_t intervalMs, std::int64_t keepMs)
    : intervalMs_(intervalMs), keepMs_(keepMs) {}

void TrendBuilder::Cover(DemodTrend& trend, const Pending& reading, std::int64_t untilMs) const {
  if (!reading.unavailable) return;
  // A step of the clock backwards covers nothing; a long gap is not monitored.
  const std::int64_t end =
      std::clamp(untilMs, reading.timeMs, reading.timeMs + kCoverIntervals * intervalMs_);
  AppendPeriod(trend.unavailable, reading.timeMs, end);
}

// A line across time without values would draw readings nobody took, so it breaks where the
// availability counts stop covering.
void TrendBuilder::AddSample(std::vector<TrendSample>& series, std::optional<std::int64_t>& lastMs,
                             std::int64_t timeMs, double value) const {
  const bool startsLine = lastMs && !CoversUpTo(*lastMs, timeMs, intervalMs_);
  lastMs = timeMs;
  AppendThinned(series, {timeMs, value, startsLine}, resolutionMs_);
}

void TrendBuilder::Add(const LogRow& row) {
  if (row.demod < 1 || row.demod > 4) return;
  const auto index = static_cast<std::size_t>(row.demod - 1);
  DemodTrend& trend = data_.demods[index];
  if (pending_[index]) Cover(trend, *pending_[index], row.timeMs);
  pending_[index] = Pending{row.timeMs, UnavailableReading(row)};
  SeriesEnds& ends = seriesEnds_[index];
  if (row.snrDb) AddSample(trend.snrDb, ends.snrMs, row.timeMs, *row.snrDb);
  if (row.berReedSolomon) AddSample(trend.ber, ends.berMs, row.timeMs, *row.berReedSolomon);
  if (!firstMs_) firstMs_ = row.timeMs;
  newestMs_ = std::max(newestMs_.value_or(row.timeMs), row.timeMs);
  if (keepMs_ > 0) DropBefore(*newestMs_ - keepMs_);
}

void TrendBuilder::Add(const Event& event) {
  data_.events.push_back({event.timeMs, event.demod, event.event});
  if (!firstMs_) firstMs_ = event.timeMs;
  newestMs_ = std::max(newestMs_.value_or(event.timeMs), event.timeMs);
  if (keepMs_ > 0) DropBefore(*newestMs_ - keepMs_);
}

void TrendBuilder::DropBefore(std::int64_t cutoffMs) {
  auto older = [cutoffMs](const auto& item) { return item.timeMs < cutoffMs; };
  for (DemodTrend& trend : data_.demods) {
    EraseIf(trend.snrDb, older);
    EraseIf(trend.ber, older);
    EraseIf(trend.unavailable, [cutoffMs](const TrendPeriod& p) { return p.endMs <= cutoffMs; });
    for (TrendPeriod& p : trend.unavailable) p.startMs = std::max(p.startMs, cutoffMs);
  }
  EraseIf(data_.events, older);
}

TrendData TrendBuilder::Data() const {
  TrendData out = data_;
  if (!newestMs_) return out;
  out.toMs = *newestMs_ + intervalMs_;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i]) Cover(out.demods[i], *pending_[i], pending_[i]->timeMs + intervalMs_);
  }
  // Until the kept stretch is full, the span starts at the first reading, so the first minutes
  // are not a sliver at the edge.
  out.fromMs = keepMs_ > 0 ? std::max(*firstMs_, out.toMs - keepMs_) : *firstMs_;
  return out;
}

}  // namespace quadctl::monitoring
