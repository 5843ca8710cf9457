// Events from consecutive readings of each demodulator, and from the outcomes of this
// controller's commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json_text.h"
#include "link/outcome.h"
#include "monitoring/event.h"
#include "monitoring/log_row.h"

namespace quadctl::monitoring {

class EventDetector {
 public:
  // The events the rows of one read bring (rows of demodulators 1..4, as ReadingRows gives).
  std::vector<Event> OnReading(const std::vector<LogRow>& rows);
  // The event of a command's outcome (programming, reset, TS off, output, store); none for
  // other cycles.
  static std::optional<Event> OnCommand(const link::Outcome& outcome, const std::string& unit,
                                        std::int64_t utcMs);

 private:
  // What the last reading said; a value not seen yet is empty and brings no event when it first
  // appears, so the first reading of a run only sets the state.
  struct DemodState {
    std::optional<bool> present;
    std::optional<bool> powered;
    std::optional<bool> locked;
    std::optional<bool> aboveQef;
    std::optional<std::string> tps;       // the TPS as a JSON object, while TPS was locked
    std::optional<std::string> mismatch;  // the differing fields as a JSON list ("[]" for none)
  };

  void Compare(const LogRow& row, DemodState& state, std::vector<Event>& out) const;
  void CompareMismatch(const LogRow& row, DemodState& state, std::vector<Event>& out) const;

  std::optional<bool> answering_;
  std::array<DemodState, 4> demods_{};
};

// The JSON object of a row's TPS ({"constellation":"64QAM",...,"hierarchy":null}); nullopt while
// TPS is unlocked.
std::optional<std::string> TpsJson(const LogRow& row);
// The JSON list of differing TPS fields ([{"field":..,"received":..,"programmed":..}]).
std::string TpsMismatchJson(const std::vector<TpsDifference>& differences);
using quadctl::JsonString;

}  // namespace quadctl::monitoring
