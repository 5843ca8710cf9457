// The reception the simulated demodulators experience: a transmitter matching each programmed
// channel, a signal-to-noise ratio that wanders slowly, and the error rates that follow from it.
#pragma once

#include <cstdint>
#include <vector>

#include "conditions.h"
#include "demod_state.h"
#include "transmitters.h"

namespace unitsim {

inline constexpr int32_t kLowestTunableKhz = 50000;
inline constexpr int32_t kHighestTunableKhz = 860000;

struct Reception {
  bool locked = false;  // all of it: frequency and time recovered, TPS decoded
  // The stages on the way there, while `locked` is still false.
  bool frequency_locked = false;
  bool time_locked = false;
  int carrier_offset_code = 0;  // 0 none, 1 -1/6 MHz, 2 +1/6 MHz, 3 -1/3 MHz, 4 +1/3 MHz, ...
  bool demod_good = false;      // errors after Viterbi low enough for a clean stream
  int constellation = 0;        // received, 0..2
  int guard_interval = 0;       // received, 0..3 (automatic settles on what is on air)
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

// When a demodulator was last programmed, and how often before: each programming locks afresh,
// and not always in the same time.
struct Tuning {
  int64_t since_ms = 0;
  uint64_t count = 0;
};

// The reception of demodulator `demod` among the transmitters `on_air`: no lock away from them,
// and near one the lock comes in stages after the programming, with that transmitter's TPS, S/N
// and offset. `condition` acts on top as in MeasureReception.
Reception MeasureTransmitted(const std::vector<Transmitter>& on_air, const DemodState& state,
                             int demod, const Tuning& tuning, int64_t now_ms, uint64_t seed,
                             const DemodCondition& condition = {});

// The frequency error in the block's counts for an offset of the carrier from the tuning.
int FrequencyErrorCounts(int64_t offset_hz);

// The carrier-offset code of an offset: its nearest 1/6 MHz step, up to three either way.
int CarrierOffsetCode(int64_t offset_hz);

// Bit-error ratio before Viterbi for an S/N in dB and a constellation code 0..2.
double ViterbiBer(double snr_db, int constellation);

// The unit's own BER estimate code 0..25 for a BER before Viterbi.
int BerEstimateCode(double viterbi_ber);

}  // namespace unitsim
