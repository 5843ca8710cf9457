// The reception the simulated demodulators experience: a transmitter matching each programmed
// channel, a signal-to-noise ratio that wanders slowly, and the error rates that follow from it.
#pragma once

#include <cstdint>

#include "conditions.h"
#include "demod_state.h"

namespace unitsim {

inline constexpr int32_t kLowestTunableKhz = 50000;
inline constexpr int32_t kHighestTunableKhz = 860000;

struct Reception {
  bool locked = false;
  bool demod_good = false;  // errors after Viterbi low enough for a clean stream
  int constellation = 0;    // received, 0..2
  int guard_interval = 0;   // received, 0..3 (automatic settles on what is on air)
  bool mode_8k = false;
  int hp_code_rate = 0;
  int lp_code_rate = 0;
  double snr_db = 0.0;
  double viterbi_ber = 0.5;  // before Viterbi decoding
  uint32_t rs_errors = 0;    // per measuring period, units of 1e-7
  double gain_db = 0.0;
  int time_error = 0;       // counts
  int frequency_error = 0;  // counts
};

// The reception of demodulator `demod` (1..4) at `now_ms` under `condition`; a pure function of
// its arguments.
Reception MeasureReception(const DemodState& state, int demod, int64_t now_ms, uint64_t seed,
                           const DemodCondition& condition = {});

// Bit-error ratio before Viterbi for an S/N in dB and a constellation code 0..2.
double ViterbiBer(double snr_db, int constellation);

// The unit's own BER estimate code 0..25 for a BER before Viterbi.
int BerEstimateCode(double viterbi_ber);

}  // namespace unitsim
