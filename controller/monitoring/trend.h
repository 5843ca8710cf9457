// The data of the trend chart: per demodulator its S/N and r samples, the periods it was
// unavailable, and the events, over one time span. Built reading by reading, either keeping only
// the last stretch of time (the window's hour) or everything (a whole log for the report).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitoring/event.h"
#include "monitoring/log_row.h"

namespace quadctl::monitoring {

struct TrendSample {
  std::int64_t timeMs = 0;
  double value = 0;
  // The line does not join this sample to the one before: the series had no value for longer
  // than a reading covers, or the clock stepped back.
  bool startsLine = false;
};

// [startMs, endMs) in UTC milliseconds.
struct TrendPeriod {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  bool operator==(const TrendPeriod&) const = default;
};

struct TrendEvent {
  std::int64_t timeMs = 0;
  int demod = 0;  // 1..4, or 0 for the whole unit
  std::string name;
};

struct DemodTrend {
  std::vector<TrendSample> snrDb;
  std::vector<TrendSample> ber;  // r
  std::vector<TrendPeriod> unavailable;
};

struct TrendData {
  std::int64_t fromMs = 0;
  std::int64_t toMs = 0;
  std::array<DemodTrend, 4> demods;
  std::vector<TrendEvent> events;

  bool Empty() const { return toMs <= fromMs; }
};

// A reading that makes its seconds unavailable: the read failed, or the demodulator was absent,
// in standby or not locked.
bool UnavailableReading(const LogRow& row);

class TrendBuilder {
 public:
  // intervalMs: the reading interval, which bounds how far a reading covers (kCoverIntervals of
  // them). keepMs: how much time before the newest reading is kept; 0 keeps everything.
  explicit TrendBuilder(std::int64_t intervalMs, std::int64_t keepMs = 0);

  void setInterval(std::int64_t intervalMs) { intervalMs_ = intervalMs; }
  // Keeps at most the lowest and the highest sample of each series per `resolutionMs` (0: every
  // sample), so that a week of readings fits in the memory of a picture's width.
  void setResolution(std::int64_t resolutionMs) { resolutionMs_ = resolutionMs; }

  void Add(const LogRow& row);
  void Add(const Event& event);

  // The chart's data. The newest reading of each demodulator covers one interval, as if the next
  // reading came on time. With keepMs the span is the kept stretch ending there, or from the
  // first reading while less has been gathered.
  TrendData Data() const;

 private:
  struct Pending {
    std::int64_t timeMs = 0;
    bool unavailable = false;
  };
  // The time of the newest sample of each series, which thinning may have dropped.
  struct SeriesEnds {
    std::optional<std::int64_t> snrMs;
    std::optional<std::int64_t> berMs;
  };
  void Cover(DemodTrend& trend, const Pending& reading, std::int64_t untilMs) const;
  void AddSample(std::vector<TrendSample>& series, std::optional<std::int64_t>& lastMs,
                 std::int64_t timeMs, double value) const;
  void DropBefore(std::int64_t cutoffMs);

  std::int64_t intervalMs_;
  std::int64_t keepMs_;
  std::int64_t resolutionMs_ = 0;
  std::optional<std::int64_t> firstMs_;
  std::optional<std::int64_t> newestMs_;
  std::array<std::optional<Pending>, 4> pending_;
  std::array<SeriesEnds, 4> seriesEnds_;
  TrendData data_;
};

}  // namespace quadctl::monitoring
