// One line of the event log: a change the monitoring saw, or a command this controller sent.
// Written as JSON lines {"time","unit","demod","event",...}; `demod` 0 means the whole unit.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quadctl::monitoring {

// The event names, as the event log writes them.
namespace events {
inline constexpr const char* kLockLost = "lock_lost";
inline constexpr const char* kLockRegained = "lock_regained";
inline constexpr const char* kAbsent = "demod_absent";
inline constexpr const char* kBack = "demod_back";
inline constexpr const char* kStandby = "standby";
inline constexpr const char* kPowered = "powered";
inline constexpr const char* kTpsChanged = "tps_changed";
// Received TPS against the programmed settings, each with the differing "fields".
inline constexpr const char* kTpsMismatchStarted = "tps_mismatch_started";
inline constexpr const char* kTpsMismatchEnded = "tps_mismatch_ended";
inline constexpr const char* kUnitSilent = "unit_stopped_answering";
inline constexpr const char* kUnitAnswering = "unit_resumed_answering";
inline constexpr const char* kQefExceeded = "ber_above_qef";
inline constexpr const char* kQefRestored = "ber_below_qef";
// Commands of this controller, each with its "outcome".
inline constexpr const char* kProgramming = "programming";
inline constexpr const char* kReset = "reset";
inline constexpr const char* kTsOff = "ts_off";
inline constexpr const char* kOutput = "output";
inline constexpr const char* kStore = "store";
}  // namespace events

struct Event {
  std::int64_t timeMs = 0;  // UTC, milliseconds since 1970-01-01
  std::string unit;         // the unit's address
  int demod = 0;            // 1..4, or 0 for the whole unit
  std::string event;        // one of events::k...
  // Further fields in order, each a key and its value already as JSON ("\"16QAM\"", "2", ...).
  std::vector<std::pair<std::string, std::string>> fields;
};

}  // namespace quadctl::monitoring
