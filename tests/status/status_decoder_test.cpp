/*
 * Tests the Read Data decoders. DecodePresence turns bytes 8 to 13 into a presence mask and
 * per-demodulator report flags. The scalar converters turn raw codes into dB, ppm, Hz and counts.
 * DecodeStatusBlock reads one demodulator's block at fixed offsets; it can also write the echoed
 * settings back into slot 0 of a ConfigRecord. DecodeStatusBlocks does the same for all four.
 * Buffers come from ReadDataBuilder, and Decode treats all four demodulators as present.
 */
#include "status/status_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "status/presence.h"
#include "status_block_builder.h"

namespace quadctl {
namespace {

using test::ReadDataBuilder;

constexpr std::uint8_t kAllPresent = 0x0F;

DemodStatus Decode(const ReadDataBuilder& data, int demod = 1) {
  return DecodeStatusBlock(data.bytes(), demod, kAllPresent);
}

TEST(PresenceTest, WorkedExamples) {
  // Bytes 10 to 13 give one presence bit each: 1,2,3,4 gives mask 0x0F, and 0,2,0,4 gives 0x0A,
  // meaning demodulators 2 and 4. Bytes 8 and 9 decide reportDue. With 0x00 0x31, only demodulator
  // 3 is due. With 0x00 0x00, only demodulator 1 is due, even though all four are present.
  const std::vector<std::uint8_t> all_good = {0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x00, 1, 2, 3, 4};
  PresenceResult r = DecodePresence(all_good);
  EXPECT_EQ(r.mask, 0x0F);
  EXPECT_EQ(r.reportDue, (std::array<bool, 4>{false, false, false, false}));

  const std::vector<std::uint8_t> three_missing = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x31, 0, 2, 0, 4};
  r = DecodePresence(three_missing);
  EXPECT_EQ(r.mask, 0x0A);
  EXPECT_EQ(r.reportDue, (std::array<bool, 4>{false, false, true, false}));
  EXPECT_FALSE(r.IsPresent(1));
  EXPECT_TRUE(r.IsPresent(2));

  const std::vector<std::uint8_t> base_broken = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 1, 2, 3, 4};
  r = DecodePresence(base_broken);
  EXPECT_EQ(r.mask, 0x0F);
  EXPECT_EQ(r.reportDue, (std::array<bool, 4>{true, false, false, false}));
}

TEST(PresenceTest, ShortReplyCountsMissingBytesAsZero) {
  // The 11-byte reply lacks bytes 11 to 13, which read as 0, so only bit 0 stays set and
  // demodulators 2 to 4 are due. An empty reply gives mask 0.
  const std::vector<std::uint8_t> cut = {0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x31, 1};
  const PresenceResult r = DecodePresence(cut);
  EXPECT_EQ(r.mask, 0x01);
  EXPECT_EQ(r.reportDue, (std::array<bool, 4>{false, true, true, true}));
  EXPECT_EQ(DecodePresence({}).mask, 0);
}

TEST(StatusConversionTest, SignalToNoiseAndGain) {
  // Codes 0 and 1 give the same S/N, and 255 gives 0 dB. Gain is linear at 0.25 dB per step from
  // -1: 255 gives -1 + 63.75 = 62.75.
  EXPECT_NEAR(SignalToNoiseDb(0), 24.104, 0.001);
  EXPECT_DOUBLE_EQ(SignalToNoiseDb(0), SignalToNoiseDb(1));
  EXPECT_DOUBLE_EQ(SignalToNoiseDb(255), 0.0);
  EXPECT_NEAR(SignalToNoiseDb(128), 2.998, 0.001);
  EXPECT_DOUBLE_EQ(DigitalGainDb(0), -1.0);
  EXPECT_DOUBLE_EQ(DigitalGainDb(255), 62.75);
}

TEST(StatusConversionTest, TimeErrorIsSignedAndScaledByBandwidth) {
  // The code is signed, so 0x80 is negative and 0x7F positive. Bandwidth codes 3 and 255 scale
  // like code 0, and code 1 means 7 MHz.
  EXPECT_NEAR(TimeErrorPpm(0x80, 0), -176.907, 0.001);
  EXPECT_NEAR(TimeErrorPpm(0x7F, 0), 175.525, 0.001);
  EXPECT_NEAR(TimeErrorPpm(0x01, 2), 1.843, 0.001);
  EXPECT_DOUBLE_EQ(TimeErrorPpm(0x7F, 3), TimeErrorPpm(0x7F, 0));
  EXPECT_DOUBLE_EQ(TimeErrorPpm(0x7F, 255), TimeErrorPpm(0x7F, 0));
  EXPECT_EQ(BandwidthMhz(1), 7);
}

TEST(StatusConversionTest, FrequencyErrorExtremes) {
  // The 16-bit value is signed and linear at about 12.636 Hz per count, so its extremes are
  // -414062.5 and about +414049.86 Hz.
  EXPECT_NEAR(FrequencyErrorHz(0x7FFF), 414049.86, 0.01);
  EXPECT_DOUBLE_EQ(FrequencyErrorHz(std::numeric_limits<std::int16_t>::min()), -414062.5);
  EXPECT_NEAR(FrequencyErrorHz(1), 12.636, 0.001);
}

TEST(StatusConversionTest, ViterbiValueNeverZero) {
  // Code 0 still gives a non-zero rate, and code 1 gives twice that value.
  EXPECT_NEAR(ViterbiBer(0), 7.62938871048835e-07, 1e-20);
  EXPECT_NEAR(ViterbiBer(1), 1.52587774209767e-06, 1e-20);
}

TEST(StatusConversionTest, ReedSolomonNibbleWeighs4096) {
  // Only the low nibble of the first byte counts, at 4096 each; then 256 per unit of the second
  // byte plus the third. So 0x0F,0xFF,0xFF gives 61440 + 65280 + 255 = 126975, and 0xF1 counts as
  // 0x01.
  EXPECT_EQ(ReedSolomonCount(0x01, 0x00, 0x00), 4096u);
  EXPECT_EQ(ReedSolomonCount(0x0F, 0xFF, 0xFF), 126975u);
  EXPECT_EQ(ReedSolomonCount(0xF1, 0x00, 0x00), 4096u);
  EXPECT_EQ(ReedSolomonCount(0x00, 0x01, 0x02), 258u);
}

TEST(StatusConversionTest, CarrierOffsetIsASum) {
  EXPECT_EQ(CarrierOffsetCode(0x20, 0x40), 2);
  EXPECT_EQ(CarrierOffsetCode(0xE0, 0xC0), 10);
  EXPECT_EQ(CarrierOffsetCode(0xC0, 0x00), 6);
}

TEST(StatusBlockTest, ReadsEveryFieldAtItsOffset) {
  ReadDataBuilder data;
  // Block 2 is used so the base offset (demod - 1) * kStatusBlockSize is exercised.
  data.Powered(2)
      .Set(2, 4, 0x20 | 0x10 | 0x08 | 0x01)  // offset code 1, 8k, guard/hierarchy 2, 16QAM
      .Set(2, 5, 0x40 | (4 << 3) | 6)        // offset code +1, LP 7/8, HP code 6
      .Set(2, 6, 0xF5)                       // upper nibble ignored
      .Set(2, 8, 0x12)
      .Set(2, 9, 0xEE)
      .Set(2, 10, 0xFF)
      .Set(2, 24, 0xFF)
      .Set(2, 25, 0xFE)
      .Set(2, 28, 255)
      .Set(2, 33, 0x01)
      .Set(2, 34, 0x00)
      .Set(2, 35, 0x3A)
      .Set(2, 36, 0xF1)
      .Set(2, 37, 0x02)
      .Set(2, 38, 0x03)
      .Set(2, 54, 0xD7)
      .Set(2, 83, 0xFF)
      .Set(2, 84, 0x41)
      .Set(2, 85, 8)
      .Set(2, 114, 1)
      .SetDouble(2, 169, 45000.5);
  const DemodStatus s = Decode(data, 2);
  ASSERT_TRUE(s.present && s.powered);
  EXPECT_EQ(s.carrierOffsetCode, 2);
  EXPECT_EQ(s.tps.constellation, 1);
  EXPECT_EQ(s.tps.guardInterval, 2);
  EXPECT_EQ(s.tps.hierarchy, 2);
  EXPECT_TRUE(s.tps.mode8k);
  EXPECT_EQ(s.tps.hpCodeRate, 6);
  EXPECT_EQ(s.tps.lpCodeRate, 4);
  // Offset 6 holds 0xF5, and the ignored upper nibble leaves 0x05. Offset 35 holds 0x3A, whose low
  // five bits give 26. Offset 28 holds 255, which gives 0 dB.
  EXPECT_EQ(s.lockFlags, 0x05);
  EXPECT_EQ(s.berEstimateCode, 26);
  EXPECT_DOUBLE_EQ(s.snrDb, 0.0);
  EXPECT_DOUBLE_EQ(s.programmingTime, 45000.5);
  ASSERT_TRUE(s.window.has_value());
  const WindowValues& w = *s.window;
  // Byte 9 feeds syncFirst and byte 8 feeds syncSecond, the reverse of their order in the buffer.
  EXPECT_EQ(w.syncFirst, 0xEE);
  EXPECT_EQ(w.syncSecond, 0x12);
  EXPECT_EQ(w.lengthIndicator, 0x17);
  EXPECT_EQ(w.reservedFirst, 0x3F);
  EXPECT_EQ(w.reservedSecond, 0x01);
  // Offset 85 holds 8, so -1 + 8 * 0.25 = 1.0 dB. Offset 114 holds bandwidth code 1, which is 7
  // MHz and also scales the time error from byte 83 (0xFF, negative).
  EXPECT_DOUBLE_EQ(w.digitalGainDb, 1.0);
  EXPECT_EQ(w.bandwidthMhz, 7);
  EXPECT_DOUBLE_EQ(w.timeErrorPpm, TimeErrorPpm(0xFF, 1));
  EXPECT_LT(w.timeErrorPpm, 0);
  EXPECT_DOUBLE_EQ(w.frequencyErrorHz, FrequencyErrorHz(-2));
  EXPECT_DOUBLE_EQ(w.viterbiBer, 512.0 / 1310721.0);
  // Bytes 36 to 38 hold 0xF1, 0x02 and 0x03: the upper nibble is dropped, giving 4096 + 512 + 3.
  EXPECT_EQ(w.reedSolomonCount, 4096u + 2 * 256 + 3);
}

TEST(StatusBlockTest, BerEstimateCodeIgnoresUpperBits) {
  ReadDataBuilder data;
  // Only the low five bits count: 0xE0 gives 0, and 0x19 gives 25.
  data.Powered(1).Set(1, 35, 0xE0);
  EXPECT_EQ(Decode(data).berEstimateCode, 0);
  data.Set(1, 35, 0x19);
  EXPECT_EQ(Decode(data).berEstimateCode, 25);
}

TEST(StatusBlockTest, OnePassGivesEveryDemodulatorItsOwnMeasuringValues) {
  ReadDataBuilder data;
  data.Powered(1).Powered(2).Powered(4).Set(2, 117, 0);  // 2 in standby; 3 absent from the mask
  data.Set(1, 9, 0x11).Set(1, 85, 8).Set(4, 9, 0x44).Set(4, 85, 20);
  // Mask 0x0B has bits for demodulators 1, 2 and 4. Demodulator 2 is present but in standby, so
  // only 1 and 4 get window values. Each reads its own block: gain bytes 8 and 20 give 1.0 and 4.0
  // dB.
  const DemodStatuses all = DecodeStatusBlocks(data.bytes(), 0x0B);
  for (int d = 1; d <= 4; ++d) {
    const DemodStatus& s = all[static_cast<std::size_t>(d - 1)];
    EXPECT_EQ(s.demodulator, d);
    EXPECT_EQ(s.window.has_value(), d == 1 || d == 4) << "demodulator " << d;
  }
  EXPECT_TRUE(all[1].present);
  EXPECT_FALSE(all[2].present);
  ASSERT_TRUE(all[0].window && all[3].window);
  EXPECT_EQ(all[0].window->syncFirst, 0x11);
  EXPECT_DOUBLE_EQ(all[0].window->digitalGainDb, 1.0);
  EXPECT_EQ(all[3].window->syncFirst, 0x44);
  EXPECT_DOUBLE_EQ(all[3].window->digitalGainDb, 4.0);
}

TEST(StatusBlockTest, ShortOrBadInputNeverReadsOutside) {
  ReadDataBuilder data;
  data.Powered(2).SetName(2, "abc");
  // Cut after the power flag, before the channel name.
  std::vector<std::uint8_t> cut(data.bytes().begin(), data.bytes().begin() + 370);
  const DemodStatus s = DecodeStatusBlock(cut, 2, kAllPresent);
  EXPECT_TRUE(s.powered);
  EXPECT_EQ(s.programmed.Frequency, 47);
  EXPECT_EQ(s.channelName, "");  // beyond the buffer: read as zero
  // Demodulator 4's block lies wholly past the cut, so it reads as not powered. Numbers 0 and 5
  // are out of the range 1 to 4 and are never present, even with mask 0xFF.
  EXPECT_FALSE(DecodeStatusBlock(cut, 4, kAllPresent).powered);
  EXPECT_FALSE(DecodeStatusBlock(data.bytes(), 0, 0xFF).present);
  EXPECT_FALSE(DecodeStatusBlock(data.bytes(), 5, 0xFF).present);
}

TEST(StatusWriteBackTest, PoweredWritesEchoedSettingsIntoSlotZeroOnly) {
  ReadDataBuilder data;
  // Every field is written into slot 0 just as it is read, including the -3 raster steps and code
  // 255. A power byte of 2 sets PowerOn to 1.
  data.Set(1, 117, 2)  // any non-zero flag counts as powered
      .SetLe32(1, 105, 86)
      .SetLe32(1, 109, -3)
      .Set(1, 113, 200)
      .Set(1, 114, 2)
      .Set(1, 115, 1)
      .Set(1, 116, 4)
      .Set(1, 118, 1)
      .Set(1, 119, 0)
      .Set(1, 120, 3)
      .Set(1, 121, 0)
      .Set(1, 122, 0)
      .Set(1, 123, 9)  // out of range codes are stored unchanged
      .Set(1, 124, 4)
      .Set(1, 125, 0xFF)
      .SetName(1, "  Channel 5   ");
  ConfigRecord record;
  record.slots[0].PowerOn = 0;
  const ConfigRecord before = record;
  const DemodStatus s = DecodeStatusBlock(data.bytes(), 1, kAllPresent, record);
  ASSERT_TRUE(s.powered);
  const ChannelSlot& slot0 = record.slots[0];
  EXPECT_EQ(slot0.PowerOn, 1);
  EXPECT_EQ(slot0.Frequency, 86);
  EXPECT_EQ(slot0.RasterSteps, -3);
  EXPECT_EQ(slot0.RasterDivisor, 200);
  EXPECT_EQ(slot0.Bandwidth, 2);
  EXPECT_EQ(slot0.FftMode, 1);
  EXPECT_EQ(slot0.GuardInterval, 4);
  EXPECT_EQ(slot0.Constellation, 1);
  EXPECT_EQ(slot0.PulseKiller, 0);
  EXPECT_EQ(slot0.Hierarchy, 3);
  EXPECT_EQ(slot0.Spectrum, 0);
  EXPECT_EQ(slot0.UseTps, 0);
  EXPECT_EQ(slot0.OutputStream, 9);
  EXPECT_EQ(slot0.HpCodeRate, 4);
  EXPECT_EQ(slot0.LpCodeRate, 255);
  // The name runs to its first zero byte; blanks are kept.
  EXPECT_EQ(slot0.ChannelName, "  Channel 5   ");
  // Slots 1 and up must match their copies from before the decode.
  for (int i = 1; i < kSlotCount; ++i) EXPECT_EQ(record.slots[i], before.slots[i]);
}

TEST(StatusWriteBackTest, FortyCharacterNameAndEmptyName) {
  ReadDataBuilder data;
  // A 40-character name survives whole, so kChannelNameSize is at least 40.
  data.Powered(1).SetName(1, std::string(40, 'x'));
  ConfigRecord record;
  DecodeStatusBlock(data.bytes(), 1, kAllPresent, record);
  EXPECT_EQ(record.slots[0].ChannelName, std::string(40, 'x'));

  ReadDataBuilder zeros;
  zeros.Powered(1);
  // Decoding a block with no name into the same record clears the earlier name to empty.
  DecodeStatusBlock(zeros.bytes(), 1, kAllPresent, record);
  EXPECT_EQ(record.slots[0].ChannelName, "");
}

TEST(StatusWriteBackTest, StandbyWritesOnlyPowerOn) {
  ReadDataBuilder data;
  // In standby, the frequency 12 and the name in the block are ignored. Only PowerOn changes, to
  // 0, and no window values are made.
  data.Powered(1).Set(1, 117, 0).SetLe32(1, 105, 12).SetName(1, "ignored");
  ConfigRecord record;
  ConfigRecord expected = record;
  expected.slots[0].PowerOn = 0;
  const DemodStatus s = DecodeStatusBlock(data.bytes(), 1, kAllPresent, record);
  EXPECT_TRUE(s.present);
  EXPECT_FALSE(s.powered);
  EXPECT_FALSE(s.window.has_value());
  EXPECT_EQ(record, expected);
}

TEST(StatusWriteBackTest, AbsentDemodulatorKeepsItsRecord) {
  ReadDataBuilder data;
  data.Powered(3).Set(3, 117, 0);  // standby data in the block must not be trusted either
  ConfigRecord record;
  record.slots[0].Frequency = 55;
  const ConfigRecord before = record;
  // Mask 0x0B has no bit for demodulator 3, so it is not present and the record keeps Frequency
  // 55.
  const DemodStatus s = DecodeStatusBlock(data.bytes(), 3, 0x0B, record);
  EXPECT_FALSE(s.present);
  EXPECT_EQ(record, before);
}

}  // namespace
}  // namespace quadctl
