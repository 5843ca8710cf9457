/*
 * Simulates what each demodulator reports for a programmed channel: lock flags, TPS parameters,
 * S/N, Viterbi BER, Reed-Solomon count, AGC gain, and time and frequency errors. MeasureReception
 * treats every tunable programmed frequency as receiving, while MeasureTransmitted receives only
 * when a listed transmitter matches, and then locks in stages over the time since tuning. Both
 * start from the no-lock picture, add sine drifts and 200 ms jitter keyed on seed, demodulator and
 * time, and apply the DemodCondition overrides for unlock, S/N, RS count and TPS. ViterbiBer,
 * BerEstimateCode and the two offset encoders sit outside the anonymous namespace.
 */
#include "reception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "noise.h"
#include "protocol/block_layout.h"

namespace unitsim {
namespace {

// Denser constellations lose a little in the demodulator's own implementation.
constexpr std::array<double, 3> kSnrBaseDb = {23.0, 22.5, 22.0};
// Amplitude of the slow S/N drift; the jitter below adds at most 0.3 dB more either way.
constexpr double kSnrDriftDb = 1.5;
constexpr double kSnrJitterDb = 0.3;
// Pre-Viterbi BER at which each code rate (1/2 .. 7/8) still gives a clean stream.
constexpr std::array<double, 5> kCleanThreshold = {7e-2, 4e-2, 2.5e-2, 1.3e-2, 7e-3};
// Ceiling of the Reed-Solomon count, also reported by a demodulator without lock.
constexpr uint32_t kMaxRsErrors = 126975;
// The 1/6 MHz raster of the carrier-offset code.
constexpr double kRasterStepsPerTenMhz = 60.0;
// Lower edges of the estimate codes 0..24; below the last, code 25.
constexpr std::array<double, 25> kEstimateEdges = {
    1e-1,   9e-2,   8e-2,   7e-2,   6e-2,   5e-2,   4e-2,   3e-2,   2.5e-2,
    1.7e-2, 1.3e-2, 1.0e-2, 7.0e-3, 5.5e-3, 3.0e-3, 1.5e-3, 1.0e-3, 5.5e-4,
    3.0e-4, 1.5e-4, 6.0e-5, 3.0e-5, 1.0e-5, 4.0e-6, 1.0e-6};

// Returns a value in [-1, 1] with the given period in seconds; adding the demodulator index to the
// phase keeps the four demodulators out of step.
double Drift(int demod, int64_t now_ms, double period_s, double phase) {
  const double t = static_cast<double>(now_ms) / 1000.0;
  return std::sin(2.0 * std::numbers::pi * t / period_s + phase + demod);
}

// A jitter value in [-1, 1] that changes every 200 ms.
double Jitter(uint64_t seed, int demod, int64_t now_ms, uint64_t what) {
  // Integer division by 200 keeps the key fixed for each 200 ms window; what separates the
  // quantities so they jitter independently.
  return 2.0 * Uniform(Mix(seed, static_cast<uint64_t>(demod), static_cast<uint64_t>(now_ms / 200),
                           what)) -
         1.0;
}

int Clamp(int value, int low, int high) {
  return std::min(std::max(value, low), high);
}

void SetReceivedTps(Reception& r, const ProgrammedChannel& channel) {
  r.constellation = Clamp(channel.constellation, 0, 2);
  // A setting of "automatic" settles on what the transmitter sends: 8k with guard 1/4.
  r.guard_interval = channel.guard_interval <= 3 ? Clamp(channel.guard_interval, 0, 3) : 3;
  r.mode_8k = channel.fft_mode != 0;
  r.hp_code_rate = Clamp(channel.hp_code_rate, 0, 4);
  r.lp_code_rate = Clamp(channel.lp_code_rate, 0, 4);
}

// Only fields the condition sets override; unset ones keep what was received.
void ChangeReceivedTps(Reception& r, const TpsChange& change) {
  r.constellation = change.constellation.value_or(r.constellation);
  r.guard_interval = change.guard_interval.value_or(r.guard_interval);
  r.mode_8k = change.mode_8k.value_or(r.mode_8k);
  r.hp_code_rate = change.hp_code_rate.value_or(r.hp_code_rate);
  r.lp_code_rate = change.lp_code_rate.value_or(r.lp_code_rate);
}

// Scales the fifth power of the BER relative to the clean threshold of the stream's code rate,
// with a random factor of 0.7..1.3 and ±0.5 dither. At exactly the threshold the ratio is 1,
// giving 2e-4 × 1e7 = 2000, so 1400..2600; at half the threshold it is 2000/32 = 62.5, so about
// 44..81.
uint32_t RsErrors(const Reception& r, int stream_rate, uint64_t key) {
  const double ratio = r.viterbi_ber / kCleanThreshold[static_cast<std::size_t>(stream_rate)];
  const double post_viterbi = 2e-4 * std::pow(ratio, 5.0);
  const double count = post_viterbi * 1e7 * (0.7 + 0.6 * Uniform(key)) + Uniform(key + 1) - 0.5;
  // Dither can push a near-zero count negative; the clamp makes it 0.
  return static_cast<uint32_t>(std::clamp(count, 0.0, static_cast<double>(kMaxRsErrors)));
}

// What a demodulator without lock shows: the AGC at full gain, a wandering frequency error.
Reception NothingReceived(int demod, int64_t now_ms, uint64_t seed) {
  Reception r;
  r.gain_db = 62.75;
  // About ±300 counts, new every 200 ms.
  r.frequency_error = static_cast<int>(std::lround(300.0 * Jitter(seed, demod, now_ms, 1)));
  r.rs_errors = kMaxRsErrors;
  return r;
}

bool Tunable(const ProgrammedChannel& channel) {
  return channel.frequency_khz >= kLowestTunableKhz && channel.frequency_khz <= kHighestTunableKhz;
}

// Where in the tunable range a frequency lies, 0 at the bottom and 1 at the top.
double BandPosition(int32_t frequency_khz) {
  // Example: the midpoint of the range gives 0.5.
  return static_cast<double>(frequency_khz - kLowestTunableKhz) /
         (kHighestTunableKhz - kLowestTunableKhz);
}

double SettledGainDb(double band, int demod, int64_t now_ms) {
  // About 14 dB at the bottom of the range to 22 dB at the top, drifting ±1 dB over a 23 s period.
  return 14.0 + 8.0 * band + 1.0 * Drift(demod, now_ms, 23.0, 1.0);
}

int TimeError(int demod, int64_t now_ms, uint64_t seed) {
  // A ±2.5 drift over 31 s plus ±0.6 jitter, rounded, so roughly -3..3.
  return static_cast<int>(
      std::lround(2.5 * Drift(demod, now_ms, 31.0, 2.0) + 0.6 * Jitter(seed, demod, now_ms, 4)));
}

// The error rates that follow from the S/N and constellation already in `r`.
void MeasureErrors(Reception& r, const ProgrammedChannel& channel, int demod, int64_t now_ms,
                   uint64_t seed, const DemodCondition& condition) {
  // Needs snr_db and constellation set first, so callers fill those before calling this.
  r.viterbi_ber = ViterbiBer(r.snr_db, r.constellation);
  // The low bit of the output stream selects the LP code rate, otherwise the HP rate.
  const int stream_rate = (channel.output_stream & 1) != 0 ? r.lp_code_rate : r.hp_code_rate;
  // A condition's count replaces the model, capped at the ceiling.
  r.rs_errors = condition.rs_count ? std::min(*condition.rs_count, kMaxRsErrors)
                                   : RsErrors(r, stream_rate,
                                              Mix(seed, static_cast<uint64_t>(demod),
                                                  static_cast<uint64_t>(now_ms / 200), 3));
  // Uses the same threshold as RsErrors: BER below it is good.
  r.demod_good = r.viterbi_ber < kCleanThreshold[static_cast<std::size_t>(stream_rate)];
}

// The programmed bandwidth code as the controller reads it: 1 is 7 MHz, 2 is 6 MHz, any other 8.
int BandwidthMhz(const ProgrammedChannel& channel) {
  return channel.bandwidth == 1 ? 7 : (channel.bandwidth == 2 ? 6 : 8);
}

// From the programming to the TPS decoded: 2k in the lower half of the range, 8k in the upper.
int64_t LockMs(const Transmitter& on, int demod, const Tuning& tuning, uint64_t seed) {
  // Splits the lock window in two: 2k transmitters lock in the lower half, 8k in the upper;
  // tuning.count in the key gives each retune a new but repeatable lock time.
  const int64_t half = (kLongestLockMs - kShortestLockMs) / 2;
  const auto spread =
      static_cast<int64_t>(Mix(seed, static_cast<uint64_t>(demod), tuning.count, 0x10C4) %
                           static_cast<uint64_t>(half + 1));
  return kShortestLockMs + (on.mode_8k ? half : 0) + spread;
}

}  // namespace

double ViterbiBer(double snr_db, int constellation) {
  // Code 0 or below is QPSK, 1 is 16QAM, anything else 64QAM.
  const double points = constellation <= 0 ? 4.0 : (constellation == 1 ? 16.0 : 64.0);
  const double bits = std::log2(points);
  const double snr = std::pow(10.0, snr_db / 10.0);
  const double q_arg = std::sqrt(3.0 * snr / (points - 1.0));
  const double q = 0.5 * std::erfc(q_arg / std::numbers::sqrt2);
  // Square-QAM bit error approximation capped at 0.5. For 64QAM at 22 dB: snr 158.5, q_arg about
  // 2.75, q about 3.0e-3, times 0.583 gives about 1.7e-3.
  return std::min(0.5, 4.0 / bits * (1.0 - 1.0 / std::sqrt(points)) * q);
}

// The table descends, so the result is the first edge the BER exceeds: 1.7e-3 passes 1.5e-3 at
// index 15, giving code 15; a BER exactly on an edge falls to the next code, and 1e-6 or less
// gives 25.
int BerEstimateCode(double viterbi_ber) {
  for (std::size_t i = 0; i < kEstimateEdges.size(); ++i) {
    if (viterbi_ber > kEstimateEdges[i]) return static_cast<int>(i);
  }
  return static_cast<int>(kEstimateEdges.size());
}

Reception MeasureReception(const DemodState& state, int demod, int64_t now_ms, uint64_t seed,
                           const DemodCondition& condition) {
  Reception r = NothingReceived(demod, now_ms, seed);
  const ProgrammedChannel channel = ReadChannel(state.block);
  // Lock needs power, a tunable frequency and no unlock condition; otherwise the no-lock picture
  // is returned.
  r.locked = state.powered && Tunable(channel) && !condition.unlocked;
  if (!r.locked) return r;

  SetReceivedTps(r, channel);
  ChangeReceivedTps(r, condition.tps);
  const double band = BandPosition(channel.frequency_khz);
  // A condition's S/N replaces the whole model; otherwise a base per constellation, minus up to 1
  // dB across the band, plus ±1.5 dB drift over 40 + 7·demod seconds and ±0.3 dB jitter.
  r.snr_db =
      condition.snr_db.value_or(kSnrBaseDb[static_cast<std::size_t>(r.constellation)] - 1.0 * band +
                                kSnrDriftDb * Drift(demod, now_ms, 40.0 + 7.0 * demod, 0.0) +
                                kSnrJitterDb * Jitter(seed, demod, now_ms, 2));
  MeasureErrors(r, channel, demod, now_ms, seed, condition);
  r.gain_db = SettledGainDb(band, demod, now_ms);
  r.time_error = TimeError(demod, now_ms, seed);
  // Centred on -38 counts with ±6 drift over 57 s and ±1.5 jitter.
  r.frequency_error = static_cast<int>(std::lround(-38.0 + 6.0 * Drift(demod, now_ms, 57.0, 3.0) +
                                                   1.5 * Jitter(seed, demod, now_ms, 5)));
  return r;
}

Reception MeasureTransmitted(const std::vector<Transmitter>& on_air, const DemodState& state,
                             int demod, const Tuning& tuning, int64_t now_ms, uint64_t seed,
                             const DemodCondition& condition) {
  Reception r = NothingReceived(demod, now_ms, seed);
  const ProgrammedChannel channel = ReadChannel(state.block);
  const Transmitter* on = FindTransmitter(on_air, channel.frequency_hz, BandwidthMhz(channel));
  // Without a matching transmitter the demodulator reports no lock even when powered and tunable.
  if (!state.powered || !Tunable(channel) || condition.unlocked || on == nullptr) return r;

  const int64_t elapsed = now_ms - tuning.since_ms;
  const int64_t lock_ms = LockMs(*on, demod, tuning, seed);
  const double band = BandPosition(static_cast<int32_t>(on->frequency_hz / 1000));
  r.gain_db = SettledGainDb(band, demod, now_ms);  // the AGC settles before anything locks
  // Stages by time since tuning: with lock_ms 800, only the gain before 200 ms, frequency lock
  // from 200, time lock and S/N from 400, full lock with TPS and error rates from 800.
  if (elapsed < lock_ms / 4) return r;
  // Positive when the transmitter sits above the programmed frequency.
  const int64_t offset_hz = on->frequency_hz - channel.frequency_hz;
  r.frequency_locked = true;
  r.frequency_error = FrequencyErrorCounts(offset_hz);
  r.carrier_offset_code = CarrierOffsetCode(offset_hz);
  if (elapsed < lock_ms / 2) return r;
  r.time_locked = true;
  r.time_error = TimeError(demod, now_ms, seed);
  r.snr_db = condition.snr_db.value_or(
      std::max(0.0, on->snr_db + kSnrJitterDb * Jitter(seed, demod, now_ms, 2)));
  if (elapsed < lock_ms) return r;

  r.locked = true;
  // TPS comes from the transmitter, not from the programming.
  r.constellation = on->constellation;
  r.guard_interval = on->guard_interval;
  r.mode_8k = on->mode_8k;
  r.hp_code_rate = on->hp_code_rate;
  r.lp_code_rate = on->lp_code_rate;
  ChangeReceivedTps(r, condition.tps);
  // Runs after the TPS is set because it reads the constellation and code rates.
  MeasureErrors(r, channel, demod, now_ms, seed, condition);
  return r;
}

int FrequencyErrorCounts(int64_t offset_hz) {
  using namespace quadctl::block_scale;
  const double counts =
      static_cast<double>(offset_hz) * kFrequencyErrorSteps / kFrequencyErrorClockHz;
  // Clamped to the signed 16-bit range.
  return static_cast<int>(std::clamp(std::llround(counts), -32768LL, 32767LL));
}

int CarrierOffsetCode(int64_t offset_hz) {
  // Rounds the offset to 1/6 MHz steps, clamped to ±3, then encodes n > 0 as 2n and n < 0 as 2|n|
  // - 1. Example: +200 kHz gives 1.2, so 1 and code 2; -200 kHz gives code 1; -400 kHz gives -2.4,
  // so -2 and code 3.
  const auto steps = std::clamp(
      std::llround(static_cast<double>(offset_hz) * kRasterStepsPerTenMhz / 1e7), -3LL, 3LL);
  return static_cast<int>(steps > 0 ? 2 * steps : -2 * steps - (steps < 0 ? 1 : 0));
}

}  // namespace unitsim
