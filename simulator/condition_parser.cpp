// The text of --at and --repeat. Every field is checked against its range before it is used,
// and nothing longer than kMaxEntryLength is looked at.
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "conditions.h"
#include "protocol/tps_codes.h"

namespace unitsim {

namespace {

// At most this many characters of a bad entry are shown back, non-printable ones as '?'.
constexpr std::size_t kEchoLength = 60;

}  // namespace

// Keeps the first 60 characters, printable ASCII as is and anything else as '?', and marks a cut
// with "...": "ab\tc" becomes "ab?c".
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, kEchoLength)) {
    out += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  if (text.size() > kEchoLength) out += "...";
  return out;
}

// Splits at the first '.', reads up to 10 whole digits and up to 3 fraction digits into one
// integer, then scales it to thousandths: "1.5" reads 15 with scale 100, giving 1500, and "2"
// gives 2000. No sign or exponent is accepted.
std::optional<int64_t> ParseThousandths(std::string_view text, int64_t max_thousandths) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  // An empty whole part refuses ".5" and an empty text; ten whole digits keep the value far inside
  // int64 even after the multiplication by 1000.
  if (whole.empty() || whole.size() > 10 || fraction.size() > 3) return std::nullopt;
  // A trailing dot, as in "1.", is refused.
  if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  int64_t scale = 1000;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    // Each fraction digit takes one factor of ten from the scale, so three digits leave it at 1.
    scale /= 10;
    value = value * 10 + (c - '0');
  }
  value *= scale;
  if (value > max_thousandths) return std::nullopt;
  return value;
}

namespace {

// Sets the named entries without clearing the others, so "2,2" just sets demodulator 2; an empty
// item, as in "1,,2" or after a trailing comma, is refused. Returns an error text, empty on
// success.
std::string ParseDemods(std::string_view text, std::array<bool, 4>& demods) {
  if (text == "all") {
    demods.fill(true);
    return {};
  }
  const char* const expected = "demodulators 1..4 separated by commas, or all";
  if (text.empty()) return std::string("expected ") + expected;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item.size() != 1 || item[0] < '1' || item[0] > '4') {
      return "'" + Printable(item) + "' is not one of the " + expected;
    }
    demods[static_cast<std::size_t>(item[0] - '1')] = true;
    if (comma == std::string_view::npos) return {};
    text = text.substr(comma + 1);
  }
}

using quadctl::protocol::TpsField;

// The command line writes a constellation in lower case ("16qam"), its name in the TPS table in
// upper case; a name with any upper-case letter is not one of the schedule's.
std::optional<int> ConstellationCode(std::string_view value) {
  std::string upper;
  for (const char c : value) {
    if (c >= 'A' && c <= 'Z') return std::nullopt;
    // Lower case becomes upper case and other characters such as digits pass unchanged, so "64qam"
    // is looked up as "64QAM".
    upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return quadctl::protocol::TpsNameCode(TpsField::Constellation, upper);
}

std::optional<int> TpsCode(TpsField field, std::string_view value) {
  if (field == TpsField::Constellation) return ConstellationCode(value);
  return quadctl::protocol::TpsNameCode(field, value);
}

// Each key is matched against a table giving its code table and target field; hp and lp share the
// code-rate names. A failed lookup leaves that field unset and returns the error.
std::string SetTpsField(TpsChange& tps, std::string_view key, std::string_view value) {
  const struct {
    std::string_view key;
    TpsField codes;
    std::optional<int>* field;
  } fields[] = {{"constellation", TpsField::Constellation, &tps.constellation},
                {"guard", TpsField::GuardInterval, &tps.guard_interval},
                {"hp", TpsField::CodeRate, &tps.hp_code_rate},
                {"lp", TpsField::CodeRate, &tps.lp_code_rate}};
  for (const auto& f : fields) {
    if (key != f.key) continue;
    *f.field = TpsCode(f.codes, value);
    return *f.field ? "" : "unknown " + std::string(key) + " '" + Printable(value) + "'";
  }
  // The mode is kept as a bool, so its code is compared with the 8k code instead of being stored.
  if (key == "mode") {
    const auto mode = TpsCode(TpsField::TransmissionMode, value);
    if (!mode) return "unknown mode '" + Printable(value) + "' (2k or 8k)";
    tps.mode_8k = *mode == static_cast<int>(quadctl::protocol::TransmissionMode::Mode8k);
    return {};
  }
  return "unknown TPS field '" + Printable(key) + "' (constellation, guard, mode, hp, lp)";
}

// Splits at commas and each pair at its first '=': "constellation=64qam,mode=8k" sets both fields,
// and the first refused pair stops the parse with its error.
std::string ParseTps(std::string_view text, TpsChange& tps) {
  if (text.empty()) return "tps expects FIELD=VALUE pairs";
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return "'" + Printable(pair) + "' is not FIELD=VALUE";
    if (std::string error = SetTpsField(tps, pair.substr(0, eq), pair.substr(eq + 1));
        !error.empty()) {
      return error;
    }
    if (comma == std::string_view::npos) return {};
    text = text.substr(comma + 1);
  }
}

// The value after DEMODS: of snr, rs-count and tps.
std::string ParseSetting(ScheduledCondition& entry, std::string_view setting) {
  if (entry.kind == ConditionKind::kTps) return ParseTps(setting, entry.tps);
  if (entry.kind == ConditionKind::kSnr) {
    const auto milli_db =
        ParseThousandths(setting, static_cast<int64_t>(kMaxScheduledSnrDb * 1000));
    if (!milli_db) return "snr expects dB 0..24 with at most three decimals";
    entry.snr_db = static_cast<double>(*milli_db) / 1000.0;
    return {};
  }
  const auto count = ParseThousandths(setting, int64_t{kMaxScheduledRsCount} * 1000);
  // Read through the decimal parser and then required to be whole: "10" and "10.0" give 10, while
  // "10.5" is refused by the remainder check.
  if (!count || *count % 1000 != 0) return "rs-count expects a whole count 0..126975";
  entry.rs_count = static_cast<uint32_t>(*count / 1000);
  return {};
}

// Kinds written NAME=...; silent takes no value and is matched on its own.
const std::array<std::pair<std::string_view, ConditionKind>, 6> kKinds = {{
    {"unlock", ConditionKind::kUnlock},
    {"absent", ConditionKind::kAbsent},
    {"standby", ConditionKind::kStandby},
    {"snr", ConditionKind::kSnr},
    {"rs-count", ConditionKind::kRsCount},
    {"tps", ConditionKind::kTps},
}};

// Splits NAME=DEMODS[:VALUE]: "snr=1,3:12.5" gives kind snr, demodulators 1 and 3 and 12.5 dB,
// while "unlock=all" has no colon. Only the exact word "silent" selects the silent kind.
std::string ParseWhat(std::string_view what, ScheduledCondition& entry) {
  if (what == "silent") {
    entry.kind = ConditionKind::kSilent;
    return {};
  }
  const std::size_t eq = what.find('=');
  const std::string_view name = what.substr(0, eq);
  const auto kind =
      std::find_if(kKinds.begin(), kKinds.end(), [name](const auto& k) { return k.first == name; });
  if (kind == kKinds.end() || eq == std::string_view::npos) {
    return "expected unlock=, absent=, standby=, snr=, rs-count=, tps= or silent after the times";
  }
  entry.kind = kind->second;
  std::string_view demods = what.substr(eq + 1);
  const bool has_setting = entry.kind == ConditionKind::kSnr ||
                           entry.kind == ConditionKind::kRsCount ||
                           entry.kind == ConditionKind::kTps;
  const std::size_t colon = demods.find(':');
  // Kinds with a value need the colon and the others must not have one, so "unlock=1:5" and
  // "snr=1" are both refused.
  if (has_setting != (colon != std::string_view::npos)) {
    return has_setting ? std::string(name) + " expects DEMODS:VALUE"
                       : std::string(name) + " expects only DEMODS";
  }
  if (std::string error = ParseDemods(demods.substr(0, colon), entry.demods); !error.empty()) {
    return error;
  }
  return has_setting ? ParseSetting(entry, demods.substr(colon + 1)) : std::string();
}

// Splits FROM-TO at the first '-': "10-20.5" gives 10000 to 20500 ms, and "10-" leaves to_ms at
// kUntilTheEnd. A leading '-' leaves FROM empty, which ParseThousandths refuses.
std::string ParseTimes(std::string_view times, ScheduledCondition& entry) {
  const std::size_t dash = times.find('-');
  if (dash == std::string_view::npos) return "expected FROM-TO seconds before the ':'";
  const auto from = ParseThousandths(times.substr(0, dash), kMaxScheduleMs);
  if (!from) return "the start must be 0..1000000 seconds with at most three decimals";
  entry.from_ms = *from;
  if (dash + 1 == times.size()) return {};  // open: until the unit stops
  const auto to = ParseThousandths(times.substr(dash + 1), kMaxScheduleMs);
  if (!to) return "the end must be 0..1000000 seconds with at most three decimals, or empty";
  if (*to <= *from) return "the end must come after the start";
  entry.to_ms = *to;
  return {};
}

}  // namespace

// The prefix is built through Printable, so even an overlong entry is echoed in bounded form. The
// entry is parsed into a local and appended only when every part is accepted, leaving the schedule
// unchanged on error.
std::string AddScheduleEntry(ConditionSchedule& schedule, std::string_view text) {
  const std::string prefix = "--at " + Printable(text) + ": ";
  if (text.size() > kMaxEntryLength) {
    return prefix + "longer than " + std::to_string(kMaxEntryLength) + " characters";
  }
  if (schedule.entries.size() >= kMaxScheduleEntries) {
    return prefix + "more than " + std::to_string(kMaxScheduleEntries) + " entries";
  }
  // The first colon ends the times, which contain none, so the colon between DEMODS and VALUE
  // stays with WHAT.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return prefix + "expected FROM-TO:WHAT";
  ScheduledCondition entry;
  std::string error = ParseTimes(text.substr(0, colon), entry);
  if (error.empty()) error = ParseWhat(text.substr(colon + 1), entry);
  if (!error.empty()) return prefix + error;
  schedule.entries.push_back(entry);
  return {};
}

std::string SetScheduleRepeat(ConditionSchedule& schedule, std::string_view seconds) {
  const auto ms = ParseThousandths(seconds, kMaxScheduleMs);
  // Zero is refused because a repeat_ms of 0 means no repetition to At.
  if (!ms || *ms == 0) return "--repeat expects 0.001..1000000 seconds";
  schedule.repeat_ms = *ms;
  return {};
}

// With repeat_ms 60000, an entry 50000-70000 is refused: At reduces time modulo the period, so t
// stays below 60000. An end equal to the period fits because to_ms is exclusive, and an open end
// fits whenever the start does. Without a repeat the check passes.
std::string CheckScheduleFitsRepeat(const ConditionSchedule& schedule) {
  if (schedule.repeat_ms <= 0) return {};
  for (const ScheduledCondition& entry : schedule.entries) {
    const bool fits = entry.from_ms < schedule.repeat_ms &&
                      (entry.to_ms == kUntilTheEnd || entry.to_ms <= schedule.repeat_ms);
    if (!fits) {
      return "--at entry from " + std::to_string(entry.from_ms) + " ms to " +
             (entry.to_ms == kUntilTheEnd ? std::string("the end") : std::to_string(entry.to_ms)) +
             " ms does not fit in the --repeat period of " + std::to_string(schedule.repeat_ms) +
             " ms";
    }
  }
  return {};
}

}  // namespace unitsim
