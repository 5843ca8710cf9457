// Conditions the unit goes through over time, so a test or the demo can replay a bad night:
// demodulators losing lock, going missing or to standby, noisy or erroneous reception, a
// transmitter changing its parameters, the whole unit falling silent.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unitsim {

// What the transmitter switched to; unset fields stay as the demodulator was programmed.
struct TpsChange {
  std::optional<int> constellation;   // 0 QPSK, 1 16QAM, 2 64QAM
  std::optional<int> guard_interval;  // 0 1/32, 1 1/16, 2 1/8, 3 1/4
  std::optional<bool> mode_8k;
  std::optional<int> hp_code_rate;  // 0 1/2, 1 2/3, 2 3/4, 3 5/6, 4 7/8
  std::optional<int> lp_code_rate;

  bool operator==(const TpsChange&) const = default;
};

// What holds for one demodulator at one moment. Losing lock hides the values below it, as a
// demodulator without lock has nothing to measure.
struct DemodCondition {
  bool unlocked = false;
  bool absent = false;
  bool standby = false;
  std::optional<double> snr_db;
  std::optional<uint32_t> rs_count;
  TpsChange tps;

  bool operator==(const DemodCondition&) const = default;
};

struct UnitCondition {
  std::array<DemodCondition, 4> demods{};
  bool silent = false;  // no datagram leaves the unit

  bool operator==(const UnitCondition&) const = default;
};

enum class ConditionKind { kUnlock, kAbsent, kStandby, kSnr, kRsCount, kTps, kSilent };

inline constexpr int64_t kUntilTheEnd = std::numeric_limits<int64_t>::max();

struct ScheduledCondition {
  int64_t from_ms = 0;
  int64_t to_ms = kUntilTheEnd;  // exclusive
  ConditionKind kind = ConditionKind::kSilent;
  std::array<bool, 4> demods{};
  double snr_db = 0.0;
  uint32_t rs_count = 0;
  TpsChange tps;
};

// Entries may overlap: flags add up, and of two values for the same field the later entry's
// holds.
struct ConditionSchedule {
  std::vector<ScheduledCondition> entries;
  int64_t repeat_ms = 0;  // > 0: the schedule starts over this often

  UnitCondition At(int64_t since_start_ms) const;
};

inline constexpr std::size_t kMaxScheduleEntries = 256;
inline constexpr std::size_t kMaxEntryLength = 200;
inline constexpr int64_t kMaxScheduleMs = 1000000000;  // 1 000 000 s, about 11.6 days
inline constexpr double kMaxScheduledSnrDb = 24.0;     // the highest S/N the block can carry
inline constexpr uint32_t kMaxScheduledRsCount = 126975;

// Parses FROM-TO:WHAT (see the help text) and appends it; returns an error text, empty on
// success. Any input is safe: the text is bounded and echoed only in printable form.
std::string AddScheduleEntry(ConditionSchedule& schedule, std::string_view text);

// A decimal number with at most three decimals, as thousandths, within 0..max_thousandths.
std::optional<int64_t> ParseThousandths(std::string_view text, int64_t max_thousandths);

// At most the first 60 characters of a refused value, non-printable ones as '?', for an error
// text that echoes it.
std::string Printable(std::string_view text);

// --repeat SECONDS; an error text, empty on success.
std::string SetScheduleRepeat(ConditionSchedule& schedule, std::string_view seconds);

// Entries that the repetition would never reach; an error text, empty when all fit.
std::string CheckScheduleFitsRepeat(const ConditionSchedule& schedule);

}  // namespace unitsim
