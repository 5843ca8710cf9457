/*
 * Tests the encoder that turns a channel slot into a fixed-size program block, and the four
 * panels' records into program data, by comparing against hand-built golden bytes. Other tests
 * cover the command byte chosen from a panel's programming, store and power facts, and the masking
 * of out-of-range codes. A further group covers converting a local date-time to and from a day
 * number whose zero is 30 Dec 1899 and whose fraction is the time of day. A fixed timestamp keeps
 * the golden bytes repeatable.
 */
#include "config/program_encoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "common/date_time.h"
#include "config/golden_bytes.h"

namespace quadctl {
namespace {

using testing::SameBytes;

constexpr double kEncodedAt = 46363.5;  // 7 Dec 2026, 12:00

// Splits the double's bit pattern into 8 bytes, lowest first, using shifts, so the result does not
// depend on the host's byte order.
std::vector<uint8_t> Le(double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  std::vector<uint8_t> out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
  return out;
}

// Block of a default slot, byte for byte.
ProgramBlock DefaultSlotGolden(uint8_t command) {
  // The block starts all zero, so every byte not set here must also be zero in the encoder's
  // output.
  ProgramBlock b{};
  b[0] = command;
  b[1] = 0x17;  // 0x10 + auto FFT + auto guard + TPS
  b[2] = 0x92;  // 0x80 + FFT bit + 64QAM
  b[3] = 0xDB;  // 0xC0 + LP 5/6 + HP 5/6
  b[22] = 0xA8;
  b[30] = 0x07;
  b[31] = 0xC0;
  const uint8_t bw[] = {0x5C, 0x32, 0xC2, 0x96, 0x6D};
  std::memcpy(&b[49], bw, 5);
  const uint8_t tuner[] = {0x10, 0x15, 0xCA, 0xAC, 0x80};  // N = 3900 + 217, L = 686167
  std::memcpy(&b[95], tuner, 5);
  std::memcpy(&b[100], tuner, 5);
  b[105] = 65;
  const uint8_t fields[] = {60, 0, 2, 4, 1, 2, 1, 0, 1, 1, 0, 3, 3};
  std::memcpy(&b[113], fields, sizeof fields);
  // The 40 characters fill offsets 128 to 167, leaving byte 168 zero before the timestamp at 169.
  const std::string name = "Write your channel identifier here!     ";
  std::memcpy(&b[128], name.data(), 40);
  const auto when = Le(kEncodedAt);
  std::memcpy(&b[169], when.data(), 8);
  return b;
}

TEST(ProgramBlockTest, DefaultSlotGolden) {
  EXPECT_TRUE(SameBytes(EncodeProgramBlock(5, ChannelSlot{}, kEncodedAt), DefaultSlotGolden(5)));
}

// Each non-default code lands in its own bits of bytes 1 to 3. The step count -3 is stored as a
// 32-bit little-endian value at 109 (FD FF FF FF). A 45-character name is cut to 40, leaving byte
// 168 zero. The second encoding changes only bandwidth and output stream.
TEST(ProgramBlockTest, BitFieldsOfNonDefaultCodes) {
  ChannelSlot s;
  s.RasterSteps = -3;
  s.Bandwidth = 2;
  s.FftMode = 1;
  s.GuardInterval = 2;
  s.Constellation = 1;
  s.PulseKiller = 0;
  s.Hierarchy = 3;
  s.Spectrum = 0;
  s.UseTps = 0;
  s.OutputStream = 3;
  s.HpCodeRate = 4;
  s.LpCodeRate = 0;
  s.ChannelName = std::string(45, 'N');
  const ProgramBlock b = EncodeProgramBlock(0, s, kEncodedAt);
  EXPECT_EQ(b[1], 0x18);  // 0x10 + odd output stream
  EXPECT_EQ(b[2], 0x80 | 0x60 | 0x10 | 0x08 | 0x01);
  EXPECT_EQ(b[3], 0xC4);
  EXPECT_EQ(b[22], 0x08);
  EXPECT_TRUE(
      SameBytes(std::span(b).subspan(49, 5), std::vector<uint8_t>{0x7B, 0x2E, 0x11, 0xF0, 0xD2}));
  EXPECT_EQ(b[58], 0x18);
  EXPECT_TRUE(
      SameBytes(std::span(b).subspan(109, 4), std::vector<uint8_t>{0xFD, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(b[167], 'N');  // cut to 40
  EXPECT_EQ(b[168], 0x00);
  s.Bandwidth = 1;
  s.OutputStream = 2;
  const ProgramBlock b2 = EncodeProgramBlock(0, s, kEncodedAt);
  EXPECT_TRUE(
      SameBytes(std::span(b2).subspan(49, 5), std::vector<uint8_t>{0x6A, 0x02, 0x6A, 0x43, 0x9F}));
  EXPECT_EQ(b2[1], 0x10);
  EXPECT_EQ(b2[58], 0x18);
}

// Codes wider than their field are masked instead of refused. A divisor of 300 (0x12C) shows only
// its low byte 0x2C at offset 113. Bandwidth 7 gives all-zero bandwidth bytes, and an empty name
// becomes 40 blanks.
TEST(ProgramBlockTest, OutOfRangeCodesAreMaskedNotRejected) {
  ChannelSlot s;
  s.Bandwidth = 7;
  s.Hierarchy = 9;      // 9 << 5 = 0x120, masked to 0x20
  s.GuardInterval = 7;  // masked to 0x0C, and not "automatic"
  s.Constellation = 6;
  s.HpCodeRate = 15;
  s.LpCodeRate = 9;
  s.RasterDivisor = 300;
  s.ChannelName = "";
  const ProgramBlock b = EncodeProgramBlock(0, s, kEncodedAt);
  EXPECT_TRUE(SameBytes(std::span(b).subspan(49, 5), std::vector<uint8_t>(5, 0)));
  EXPECT_EQ(b[1], 0x10 | 0x04 | 0x01);
  EXPECT_EQ(b[2], 0x80 | 0x20 | 0x10 | 0x0C | 0x02);
  EXPECT_EQ(b[3], 0xC0 | 0x08 | 0x07);
  EXPECT_EQ(b[113], 0x2C);
  EXPECT_EQ(b[114], 7);
  EXPECT_TRUE(SameBytes(std::span(b).subspan(128, 40), std::vector<uint8_t>(40, ' ')));
}

// The table makes the command a sum: 5 for programming, 2 for storing and 8 for power tag 0.
// Programming plus storing gives 7, and all three together give 15.
TEST(ProgramCommandTest, AllCombinations) {
  struct Case {
    bool programming, store;
    int32_t power_tag;
    uint8_t expected;
  };
  const Case cases[] = {{false, false, 1, 0}, {false, true, 1, 2},  {true, false, 1, 5},
                        {true, true, 1, 7},   {false, false, 0, 8}, {false, true, 0, 10},
                        {true, false, 0, 13}, {true, true, 0, 15}};
  for (const Case& c : cases) {
    // The braced facts are, in order: programming, store, power tag, selected slot.
    EXPECT_EQ(ProgramCommandFor({c.programming, c.store, c.power_tag, 0}), c.expected);
  }
}

// Each slot gets frequency 10 × (d + 1) + s, so a block built from the wrong slot or demodulator
// fails the comparison. The encoder also writes each chosen command back into the record's
// ProgramCommand.
TEST(ProgramDataTest, SelectedSlotsLandInTheirBlocks) {
  ConfigRecords records{};
  for (int d = 0; d < kDemodCount; ++d) {
    for (int s = 0; s < kSlotCount; ++s) records[d].slots[s].Frequency = 10 * (d + 1) + s;
  }
  PanelFactsSet panels{};
  panels[0] = {true, false, 0, 3};  // 13
  panels[1] = {false, true, 1, 9};
  panels[2] = {false, false, 1, 12};  // invalid selection falls back to slot 0
  panels[3] = {true, true, 1, -1};
  const ProgramData data = EncodeProgramData(records, panels, kEncodedAt);
  const uint8_t commands[] = {13, 2, 0, 7};
  const int slots[] = {3, 9, 0, 0};
  for (int d = 0; d < kDemodCount; ++d) {
    const std::size_t at = static_cast<std::size_t>(d) * kProgramBlockSize;
    EXPECT_EQ(records[d].ProgramCommand, commands[d]);
    EXPECT_TRUE(SameBytes(std::span(data).subspan(at, kProgramBlockSize),
                          EncodeProgramBlock(commands[d], records[d].slots[slots[d]], kEncodedAt)))
        << "demodulator " << d + 1;
  }
}

TEST(ProgramDataTest, ReadOnlyStoredPoweredPanelsAllStartWithTwo) {
  ConfigRecords records{};
  PanelFactsSet panels{};
  for (auto& p : panels) p = {false, true, 1, 0};
  const ProgramData data = EncodeProgramData(records, panels, kEncodedAt);
  // Byte 0 of each block is the command. Storing without programming, with power tag 1, gives 2.
  for (int d = 0; d < kDemodCount; ++d) EXPECT_EQ(data[d * kProgramBlockSize], 2);
}

// 1 Jan 1900 is day 2. Before the epoch the time of day is subtracted: 29 Dec 06:00 is -1 - 0.25 =
// -1.25.
TEST(DayCountTest, EpochAndKnownDates) {
  EXPECT_EQ(ToDayCount({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  EXPECT_EQ(ToDayCount({1900, 1, 1, 0, 0, 0, 0}), 2.0);
  EXPECT_EQ(ToDayCount({2000, 1, 1, 0, 0, 0, 0}), 36526.0);
  EXPECT_EQ(ToDayCount({2026, 12, 7, 12, 0, 0, 0}), kEncodedAt);
  EXPECT_EQ(ToDayCount({1899, 12, 29, 6, 0, 0, 0}), -1.25);
}

// The samples cover milliseconds, a leap day, a time before the epoch, and the years 1 and 9999.
// NaN, 1e300 and -1e9 days give no value.
TEST(DayCountTest, RoundTripAndInvalidInput) {
  const LocalDateTime samples[] = {{2026, 12, 7, 21, 5, 9, 123},
                                   {2024, 2, 29, 23, 59, 59, 999},
                                   {1899, 12, 29, 6, 0, 0, 0},
                                   {1, 1, 1, 0, 0, 0, 0},
                                   {9999, 12, 31, 23, 59, 59, 0}};
  for (const LocalDateTime& dt : samples) {
    const auto back = FromDayCount(ToDayCount(dt));
    ASSERT_TRUE(back.has_value()) << dt.year;
    EXPECT_EQ(*back, dt) << dt.year;
  }
  // The last half millisecond of a day rounds to the next midnight, on both sides of the epoch.
  const double half_ms = 0.4 / 86400000.0;
  // 1.0 minus 0.4 ms is 30 Dec 23:59:59.9996, which rounds up to 31 Dec 00:00.
  EXPECT_EQ(FromDayCount(1.0 - half_ms), (LocalDateTime{1899, 12, 31, 0, 0, 0, 0}));
  // -2 + 0.4 ms reads as day -1 with a fraction just under 1, that is 29 Dec 23:59:59.9996, which
  // rounds up to 30 Dec 00:00.
  EXPECT_EQ(FromDayCount(-2.0 + half_ms), (LocalDateTime{1899, 12, 30, 0, 0, 0, 0}));
  EXPECT_FALSE(FromDayCount(std::nan("")).has_value());
  EXPECT_FALSE(FromDayCount(1e300).has_value());
  EXPECT_FALSE(FromDayCount(-1e9).has_value());
  EXPECT_TRUE(IsValidDateTime(LocalNow()));
}

}  // namespace
}  // namespace quadctl
