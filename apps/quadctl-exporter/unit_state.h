// What the exporter knows about one unit: typed results of its polls, which the metrics are made
// from at the edge.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/outcome.h"
#include "monitoring/coverage.h"
#include "monitoring/log_row.h"
#include "units_file.h"

namespace quadctl::exporter {

// Why a datagram on the controller port was dropped: from no unit in the file, the exporter's own
// command looped back, after its exchange ended, too short to be stored, or a capture's stream
// acknowledgement (the unit sends those to the controller port too).
enum class DropReason { UnknownSource, OwnCommand, Late, Short, StreamReply };
inline constexpr std::array<std::string_view, 5> kDropReasonNames = {
    "unknown_source", "own_command", "late", "short", "stream_reply"};
using DropCounts = std::array<std::uint64_t, kDropReasonNames.size()>;

// Upper bounds in seconds; the last bucket (+Inf) is implicit. A reply after 500 ms is no answer.
inline constexpr std::array<double, 9> kPollDurationBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                               0.025,  0.05,  0.1,    0.25};

struct DurationHistogram {
  std::array<std::uint64_t, kPollDurationBuckets.size()> buckets{};  // not cumulative
  std::uint64_t count = 0;
  double sumSeconds = 0;

  void Observe(double seconds);
};

// From the last answered Query; empty texts until the unit has answered one.
struct UnitInfo {
  std::optional<int> deviceType;
  std::string deviceName;
  std::string controllerVersion;
};

struct UnitSnapshot {
  UnitConfig config;
  bool up = false;  // the last poll got a valid Read Data reply
  UnitInfo info;
  // By outcome: a poll ends as a read does (a Read Data that could not be sent is a
  // communication error), so only the first link::kReadOutcomeCount kinds occur.
  std::array<std::uint64_t, link::kReadOutcomeCount> polls{};
  DurationHistogram pollDuration;
  // The demodulators of the last poll when it was answered: rows of demodulators 1..4.
  std::optional<std::array<monitoring::LogRow, 4>> demods;
  std::array<monitoring::CoveredTime, 4> covered{};
  // MER of each demodulator's last capture, when it had enough points (captures are opt-in).
  std::array<std::optional<double>, 4> merDb{};
};

}  // namespace quadctl::exporter
