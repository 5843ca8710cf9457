/*
 * Turns one demodulator's programmed state and simulated reception into the raw status block.
 * BuildStatusBlock starts from zeros and copies back the programmed echo bytes and the power flag,
 * then stops for an unpowered demodulator. Otherwise it sets the lock flags, writes TPS only on a
 * full lock, ORs the carrier-offset code into the top bits of the first TPS byte, and finishes
 * with the measurements. PutMeasurements relies on the public encoders SnrRaw, GainRaw and
 * EncodeRsErrors for its byte scaling.
 */
#include "status_block.h"

#include <algorithm>
#include <cmath>

#include "protocol/block_layout.h"

namespace unitsim {
namespace {

using namespace quadctl::block;

// A full lock sets the TPS, time and frequency bits together; a partial lock sets only the
// frequency and time stages reached.
constexpr uint8_t kLockTps = 0x01;
constexpr uint8_t kLockTime = 0x02;
constexpr uint8_t kLockFrequency = 0x04;
constexpr uint8_t kLockDemodGood = 0x08;

// TPS bits are sent first-bit-first, so the byte holds s1 in bit 0.
uint8_t Reversed(uint8_t value) {
  uint8_t out = 0;
  // Bit i moves to bit 7-i: 0x35 (0011 0101) becomes 0xAC (1010 1100).
  for (int i = 0; i < 8; ++i) out = static_cast<uint8_t>(out | (((value >> i) & 1) << (7 - i)));
  return out;
}

void PutEcho(StatusBlock& block, const DemodState& state) {
  std::copy(state.block.begin() + kEchoFirst, state.block.begin() + kEchoLast + 1,
            block.begin() + kEchoFirst);
  block[kPowerFlagOffset] = state.powered ? 1 : 0;
}

void PutTps(StatusBlock& block, const Reception& r, uint64_t frame) {
  // Constellation goes in bits 0-1, guard in bits 2-3 and 8k mode in bit 4; bits 5-7 stay free for
  // the carrier-offset code ORed in afterwards.
  block[kTpsFirst] = static_cast<uint8_t>(
      (r.constellation & 0x03) | ((r.guard_interval & 0x03) << 2) | (r.mode_8k ? 0x10 : 0x00));
  block[kTpsSecond] =
      static_cast<uint8_t>((r.hp_code_rate & 0x07) | ((r.lp_code_rate & 0x07) << 3));
  // Even frame numbers carry kTpsSyncOdd and odd ones kTpsSyncEven. Each half is mirrored
  // separately, so s1 lands in bit 0 of the first byte.
  const uint16_t sync = (frame & 1) == 0 ? kTpsSyncOdd : kTpsSyncEven;
  block[kSyncFirst] = Reversed(static_cast<uint8_t>(sync >> 8));
  block[kSyncSecond] = Reversed(static_cast<uint8_t>(sync & 0xFF));
  block[kLengthIndicator] = kTpsLengthIndicator;
}

void PutMeasurements(StatusBlock& block, const Reception& r) {
  // Values outside the byte's signed range saturate at -128 or 127 before being stored as two's
  // complement.
  block[kTimeError] =
      static_cast<uint8_t>(static_cast<int8_t>(std::clamp(r.time_error, -128, 127)));
  const auto frequency =
      static_cast<uint16_t>(static_cast<int16_t>(std::clamp(r.frequency_error, -32768, 32767)));
  block[kFrequencyError] = static_cast<uint8_t>(frequency >> 8);
  block[kFrequencyError + 1] = static_cast<uint8_t>(frequency & 0xFF);
  block[kSignalToNoise] = SnrRaw(r.snr_db);
  // The count is BER times 1310721/2: 0.001 gives 655.36, stored as 655. The 16-bit counter fills
  // at 65535, a BER of about 0.1.
  const double counts = std::round(r.viterbi_ber * 1310721.0 / 2.0);
  const auto viterbi = static_cast<uint16_t>(std::clamp(counts, 0.0, 65535.0));
  block[kViterbiCount] = static_cast<uint8_t>(viterbi >> 8);
  block[kViterbiCount + 1] = static_cast<uint8_t>(viterbi & 0xFF);
  // The estimate agrees with the count as the controller will read it back, except where the
  // counter is full and only the estimate can still tell how bad it is.
  const double counted = viterbi == 0 ? 1.0 / 1310721.0 : 2.0 * viterbi / 1310721.0;
  block[kBerEstimate] =
      static_cast<uint8_t>(BerEstimateCode(viterbi == 0xFFFF ? r.viterbi_ber : counted));
  const auto rs = EncodeRsErrors(r.rs_errors);
  std::copy(rs.begin(), rs.end(), block.begin() + kReedSolomon);
  block[kDigitalGain] = GainRaw(r.gain_db);
}

}  // namespace

uint8_t SnrRaw(double snr_db) {
  // The controller shows ln(255 / raw) * 4.35 dB.
  const double raw = 255.0 * std::exp(-snr_db / 4.35);
  return static_cast<uint8_t>(std::clamp(std::lround(raw), 1L, 255L));
}

uint8_t GainRaw(double gain_db) {
  // Quarter-dB steps starting at -1 dB: -1 dB is 0 and 22 dB is 92. Values below -1 dB or above
  // 62.75 dB saturate.
  return static_cast<uint8_t>(std::clamp(std::lround((gain_db + 1.0) * 4.0), 0L, 255L));
}

std::array<uint8_t, 3> EncodeRsErrors(uint32_t count) {
  // The first byte counts 4096s and stops at 15; the remainder follows big-endian, capped at
  // 0xFFFF. For example, 10000 gives 2, then 1808 as 0x07 0x10.
  const uint32_t high = std::min<uint32_t>(count / 4096, 15);
  const uint32_t rest = std::min<uint32_t>(count - high * 4096, 0xFFFF);
  return {static_cast<uint8_t>(high), static_cast<uint8_t>(rest >> 8),
          static_cast<uint8_t>(rest & 0xFF)};
}

StatusBlock BuildStatusBlock(const DemodState& state, const Reception& reception, uint64_t frame) {
  StatusBlock block{};
  PutEcho(block, state);
  // An unpowered demodulator gets only the echo and the power flag; every reception byte stays
  // zero.
  if (!state.powered) return block;
  if (reception.locked) {
    block[kLockFlags] = static_cast<uint8_t>(kLockTps | kLockTime | kLockFrequency |
                                             (reception.demod_good ? kLockDemodGood : 0));
    PutTps(block, reception, frame);
  } else {
    block[kLockFlags] = static_cast<uint8_t>((reception.frequency_locked ? kLockFrequency : 0) |
                                             (reception.time_locked ? kLockTime : 0));
  }
  // Codes up to 6 fit the first byte's three bits; the second byte's part stays 0.
  block[kTpsFirst] |= static_cast<uint8_t>((std::clamp(reception.carrier_offset_code, 0, 6)) << 5);
  PutMeasurements(block, reception);
  return block;
}

}  // namespace unitsim
