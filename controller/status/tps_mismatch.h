// Received TPS fields that disagree with what the demodulator says it was programmed with. A
// demodulator that locks onto another transmission through TPS keeps running, but the next retune
// with the stored settings fails; this is what shows it beforehand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "status/demod_status.h"

namespace quadctl {

// In the order the memo line lists them.
enum class TpsField { Constellation, HpCodeRate, GuardInterval, TransmissionMode };

// Codes as the status block carries them: constellation 0..2, HP rate 0..7 received and 0..4
// programmed, guard 0..3, transmission mode 0 = 2k and 1 = 8k.
struct TpsDifference {
  TpsField field = TpsField::Constellation;
  int received = 0;
  int programmed = 0;

  bool operator==(const TpsDifference&) const = default;
};

// Empty unless the demodulator is powered and its TPS decoder locked. A programmed automatic
// setting, and a programmed code the panel lists do not hold, never differ.
std::vector<TpsDifference> FindTpsMismatch(const DemodStatus& status);

// "constellation", "hpCodeRate", "guardInterval", "transmissionMode".
std::string_view TpsFieldName(TpsField field);
// "64QAM", "HP 3/4", "HP h05", "GI 1/8", "8k"; "?" for a code with no text.
std::string TpsValueText(TpsField field, int code);
// " TPS differs: 16QAM (set 64QAM), GI 1/8 (set GI 1/4)"; empty for no difference.
std::string TpsMismatchLine(const std::vector<TpsDifference>& differences);

}  // namespace quadctl
