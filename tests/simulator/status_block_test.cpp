// Status blocks agree with what was programmed and with each other, and move believably.
#include "status_block.h"

#include <gtest/gtest.h>

#include <cmath>

#include "config/program_encoder.h"
#include "reception.h"

namespace unitsim {
namespace {

DemodState Programmed(const quadctl::ChannelSlot& slot, bool powered = true) {
  DemodState state;
  state.block = quadctl::EncodeProgramBlock(kProgramModeBits, slot, 46000.0);
  state.powered = powered;
  return state;
}

// Status block for `state` at `ms`, with reception measured for demodulator 1 and seed 7, so calls
// at the same time give the same figures; `frame` picks which of the two TPS words the
// synchronisation bytes carry.
StatusBlock StatusAt(const DemodState& state, int64_t ms, uint64_t frame = 0) {
  return BuildStatusBlock(state, MeasureReception(state, 1, ms, 7), frame);
}

// Bytes 33-34 as the controller turns them into a BER before Viterbi.
double ViterbiValue(const StatusBlock& b) {
  // Big-endian count from bytes 33 and 34.
  const int n = b[33] * 256 + b[34];
  // A zero count is floored at half the smallest non-zero figure, so the result is never 0; e.g. n
  // = 655 gives 2 × 655 / 1310721 ≈ 1.0e-3.
  return n == 0 ? 1.0 / 1310721 : 2.0 * n / 1310721;
}

uint16_t SyncWord(const StatusBlock& b) {
  // Each byte holds its first TPS bit in bit 0.
  uint16_t word = 0;
  // Byte 9 is shifted in first, so its bit 0 ends up as bit 15 of the word and bit 7 of byte 8 as
  // bit 0; e.g. b[9] = 0x01 and b[8] = 0x00 give 0x8000.
  for (int i = 0; i < 8; ++i) word = static_cast<uint16_t>(word << 1 | ((b[9] >> i) & 1));
  for (int i = 0; i < 8; ++i) word = static_cast<uint16_t>(word << 1 | ((b[8] >> i) & 1));
  return word;
}

TEST(StatusBlock, LockedBlockCarriesTheProgrammedTpsAndEcho) {
  quadctl::ChannelSlot slot;
  slot.Frequency = 47;
  slot.RasterSteps = 24;
  slot.Constellation = 1;
  slot.GuardInterval = 1;
  slot.FftMode = 0;
  slot.HpCodeRate = 2;
  slot.LpCodeRate = 4;
  const DemodState state = Programmed(slot);
  const StatusBlock b = StatusAt(state, 1000);
  EXPECT_EQ(b[6] & 0x07, 0x07) << "TPS, time and frequency locked";
  // Constellation 1 sits in bits 0-1 and guard interval 1 in bits 2-3; FFT mode 0 adds nothing to
  // bit 4.
  EXPECT_EQ(b[4], 0x01 | (1 << 2)) << "16QAM, guard 1/16, 2k, no carrier offset";
  // HP code rate in the low three bits, LP code rate from bit 3: 2 | 4 << 3 is 0x22.
  EXPECT_EQ(b[5], 2 | (4 << 3));
  EXPECT_EQ(b[54], 23);
  // Bytes 105..176 of the status block repeat the same bytes of the program block unchanged.
  EXPECT_TRUE(std::equal(b.begin() + 105, b.begin() + 177, state.block.begin() + 105));
}

TEST(StatusBlock, AutomaticModesSettleOnEightKAndGuardQuarter) {
  quadctl::ChannelSlot slot;  // FftMode 2, GuardInterval 4
  const StatusBlock b = StatusAt(Programmed(slot), 0);
  // Mask 0x1C covers the guard bits (0x0C) and the mode bit (0x10); both fully set means the
  // automatic settings resolved to guard 1/4 and 8k.
  EXPECT_EQ(b[4] & 0x1C, 0x10 | 0x0C);
}

TEST(StatusBlock, SynchronisationWordAlternatesBetweenTheTwoTpsWords) {
  const DemodState state = Programmed({});
  // Only the parity of `frame` matters: frames 0 and 2 give the same word.
  EXPECT_EQ(SyncWord(StatusAt(state, 0, 0)), 0x35EE);
  EXPECT_EQ(SyncWord(StatusAt(state, 0, 1)), 0xCA11);
  EXPECT_EQ(SyncWord(StatusAt(state, 0, 2)), 0x35EE);
}

TEST(StatusBlock, NoLockOutsideTheTuningRangeOrInStandby) {
  quadctl::ChannelSlot high;
  high.Frequency = 87;  // 870 MHz
  const StatusBlock b = StatusAt(Programmed(high), 0);
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(b[4], 0);
  // Raw S/N 255 is the 0 dB end of the encoding, as SnrRaw(0.0) shows below.
  EXPECT_EQ(b[28], 255) << "S/N 0 dB";
  // Without lock the pre-Viterbi count sits at its 16-bit ceiling.
  EXPECT_EQ(b[33] * 256 + b[34], 0xFFFF);
  EXPECT_EQ(b[35], 0);
  EXPECT_EQ(b[117], 1) << "powered, just not locked";

  quadctl::ChannelSlot edge;
  edge.Frequency = 5;  // exactly 50 MHz still tunes
  EXPECT_NE(StatusAt(Programmed(edge), 0)[6], 0);

  const StatusBlock off = StatusAt(Programmed({}, false), 0);
  EXPECT_EQ(off[117], 0);
  // In standby all 105 measurement bytes before the echo are zero, while byte 117 reports the
  // power state.
  EXPECT_EQ(std::count(off.begin(), off.begin() + 105, 0), 105);
}

TEST(StatusBlock, ErrorsGrowWithModulationOrderAndEstimateMatchesTheCount) {
  double mean_ber[3] = {};
  for (int c = 0; c < 3; ++c) {
    quadctl::ChannelSlot slot;
    slot.Constellation = c;
    slot.HpCodeRate = 1;  // 2/3
    const DemodState state = Programmed(slot);
    for (int64_t ms = 0; ms < 120000; ms += 1000) {
      const StatusBlock b = StatusAt(state, ms);
      const double v = ViterbiValue(b);
      // Dividing each reading by 120 as it is added gives the mean over the 120 readings at 0,
      // 1000, ..., 119000 ms.
      mean_ber[c] += v / 120;
      EXPECT_EQ(b[35], BerEstimateCode(v)) << "constellation " << c << " at " << ms;
      // The RS count decodes with a 4096 weight on the nibble; a clean stream stays tiny.
      const uint32_t rs = (b[36] & 0x0F) * 4096u + b[37] * 256u + b[38];
      EXPECT_LT(rs, 1000u);
    }
  }
  // Higher-order constellations at the same code rate must show more pre-Viterbi errors on
  // average.
  EXPECT_LT(mean_ber[0], mean_ber[1]);
  EXPECT_LT(mean_ber[1], mean_ber[2]);
  EXPECT_GT(mean_ber[2], 1e-4) << "64QAM shows visible pre-Viterbi errors";
}

TEST(StatusBlock, MeasurementsDriftButStayPlausible) {
  const DemodState state = Programmed({});
  std::set<int> snr;
  std::set<int> viterbi;
  std::set<int> frequency;
  for (int64_t ms = 0; ms < 60000; ms += 1000) {
    const StatusBlock b = StatusAt(state, ms);
    snr.insert(b[28]);
    viterbi.insert(b[33] * 256 + b[34]);
    // Bytes 24-25 form a signed 16-bit offset; the int16_t cast keeps negative offsets negative.
    frequency.insert(static_cast<int16_t>(b[24] << 8 | b[25]));
    // Inverts the S/N encoding: raw 255 gives 0 dB and raw 10 gives ln(25.5) × 4.35 ≈ 14.1 dB, so
    // the bound below needs a raw value under about 10.
    const double snr_db = std::log(255.0 / b[28]) * 4.35;
    EXPECT_GT(snr_db, 14.0);
    EXPECT_LT(std::abs(static_cast<int8_t>(b[10])), 10) << "time error within a few counts";
    // Gain in quarter-dB steps offset by 1 dB: raw 24 gives 5 dB, and the limits below map -5 dB
    // to 0 and 62.75 dB to 255.
    const double gain_db = b[85] / 4.0 - 1.0;
    EXPECT_GT(gain_db, 5.0);
    EXPECT_LT(gain_db, 40.0);
  }
  EXPECT_GE(snr.size(), 2u);
  EXPECT_GE(viterbi.size(), 10u);
  EXPECT_GE(frequency.size(), 5u);
  // The largest value being negative means every offset seen over the minute was below zero.
  EXPECT_LT(*frequency.rbegin(), 0) << "a steady frequency offset of a few hundred Hz";
}

TEST(StatusBlock, RawValueEncodingsAtTheirLimits) {
  EXPECT_EQ(SnrRaw(0.0), 255);
  EXPECT_EQ(SnrRaw(30.0), 1);
  EXPECT_EQ(GainRaw(-5.0), 0);
  EXPECT_EQ(GainRaw(62.75), 255);
  // The counts straddle the 4096 step of the nibble and the ceiling 126975, which is 15 × 4096 +
  // 255 × 256 + 255, the largest value the three bytes can hold; larger counts come out clamped to
  // it.
  for (uint32_t count : {0u, 4095u, 4096u, 65535u, 70000u, 126975u, 200000u}) {
    const auto bytes = EncodeRsErrors(count);
    // The upper nibble of the first byte stays clear for every count.
    EXPECT_EQ(bytes[0] & 0xF0, 0);
    EXPECT_EQ((bytes[0] & 0x0F) * 4096u + bytes[1] * 256u + bytes[2], std::min(count, 126975u));
  }
  EXPECT_EQ(BerEstimateCode(0.2), 0);
  EXPECT_EQ(BerEstimateCode(8e-3), 12);
  EXPECT_EQ(BerEstimateCode(1e-6), 25);
}

}  // namespace
}  // namespace unitsim
