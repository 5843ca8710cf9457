/*
 * Checks the frequency arithmetic of a ChannelSlot: Frequency counts tens of MHz, and RasterSteps
 * counts steps of 10 MHz divided by RasterDivisor. The slot is turned into kHz, text, a five-byte
 * tuner word and a band byte. The raster cycles through divisors 60, 200 and 160, rescaling the
 * steps each time, and channel names are cut to length.
 */
#include "config/channel_model.h"

#include <gtest/gtest.h>

#include <climits>

namespace quadctl {
namespace {

ChannelSlot Slot(int32_t frequency, int32_t steps, int32_t divisor) {
  ChannelSlot slot;
  slot.Frequency = frequency;
  slot.RasterSteps = steps;
  slot.RasterDivisor = divisor;
  return slot;
}

TEST(FrequencyTest, KhzAndTextOfWorkedExamples) {
  struct Case {
    int32_t frequency, steps, divisor, khz;
    const char* text;
  };
  // The step part is truncated toward zero: one step at divisor 60 adds 10000/60 = 166 kHz and
  // minus one step subtracts 166. So 47/1/60 gives 470166, 47/-1/60 gives 469834, and at divisor
  // 160 one step adds 62.
  const Case cases[] = {
      {47, 0, 60, 470000, " 470.000 MHz"},   {47, 1, 60, 470166, " 470.166 MHz"},
      {47, -1, 60, 469834, " 469.834 MHz"},  {5, -3, 60, 49500, "   49.500 MHz"},
      {86, 62, 60, 870333, " 870.333 MHz"},  {47, 1, 160, 470062, " 470.062 MHz"},
      {10, -1, 200, 99950, "   99.950 MHz"}, {10, 0, 200, 100000, " 100.000 MHz"},
  };
  for (const Case& c : cases) {
    const ChannelSlot slot = Slot(c.frequency, c.steps, c.divisor);
    EXPECT_EQ(FrequencyKhz(slot), c.khz) << c.frequency << "/" << c.steps << "/" << c.divisor;
    EXPECT_EQ(FrequencyText("", slot), c.text);
  }
  EXPECT_EQ(FrequencyText(" R: ", Slot(47, 0, 60)), " R:  470.000 MHz");
}

TEST(FrequencyTest, HandEditedValuesNeitherTrapNorGarble) {
  // A divisor of 0 drops the step part everywhere instead of dividing by zero.
  const ChannelSlot zero = Slot(47, 5, 0);
  EXPECT_EQ(FrequencyKhz(zero), 470000);
  EXPECT_EQ(FrequencyText("", zero), " 470.000 MHz");
  EXPECT_EQ(TunerWord(zero)[2], 0xC8);
  // Extreme values wrap like 32-bit arithmetic (UBSan guards the absence of overflow here).
  const ChannelSlot huge = Slot(INT32_MAX, INT32_MIN, -1);
  (void)FrequencyKhz(huge);
  (void)TunerWord(huge);
  ChannelSlot copy = huge;
  // Divisor -1 is moved to 60, as the other unknown divisors are below.
  NextRaster(copy);
  EXPECT_EQ(copy.RasterDivisor, 60);
  // A negative frequency keeps a single sign.
  EXPECT_EQ(FrequencyText("", Slot(-1, -30, 60)), "   -15.000 MHz");
}

TEST(RasterTest, WorkedCyclesAndLabels) {
  struct Case {
    int32_t start;
    int32_t at200, at160, at60;
  };
  // The same offset is re-expressed at each raster: 1 step of 166.67 kHz becomes 3 of 50 kHz, then
  // 2 of 62.5 kHz, then 1 again. 24 steps, exactly 4 MHz, become 80 and 64, then 24 again.
  for (const Case& c : {Case{1, 3, 2, 1}, Case{24, 80, 64, 24}, Case{-1, -3, -2, 0}}) {
    ChannelSlot slot = Slot(47, c.start, 60);
    EXPECT_EQ(NextRaster(slot), "Raster: 50 kHz");
    EXPECT_EQ(slot.RasterDivisor, 200);
    EXPECT_EQ(slot.RasterSteps, c.at200) << "from " << c.start;
    EXPECT_EQ(NextRaster(slot), "Raster: 62 kHz");
    EXPECT_EQ(slot.RasterSteps, c.at160) << "from " << c.start;
    EXPECT_EQ(NextRaster(slot), "Raster: 166 kHz");
    EXPECT_EQ(slot.RasterDivisor, 60);
    EXPECT_EQ(slot.RasterSteps, c.at60) << "from " << c.start;
  }
}

// Offsets that convert exactly come back to where they started after a full cycle, while -2 and -1
// each end one step nearer zero.
TEST(RasterTest, FullCycleReturnsToStartExceptMinusOneAndTwo) {
  for (int32_t s = -3; s <= 62; ++s) {
    ChannelSlot slot = Slot(47, s, 60);
    for (int i = 0; i < 3; ++i) NextRaster(slot);
    const int32_t expected = s == -2 ? -1 : (s == -1 ? 0 : s);
    EXPECT_EQ(slot.RasterSteps, expected) << "from " << s;
    EXPECT_EQ(slot.RasterDivisor, 60);
  }
}

// Divisors 0, 50 and -60 all move to 60 and give the 166 kHz label.
TEST(RasterTest, UnknownDivisorGoesTo60) {
  for (int32_t divisor : {0, 50, -60}) {
    ChannelSlot slot = Slot(47, 3, divisor);
    EXPECT_EQ(NextRaster(slot), "Raster: 166 kHz");
    EXPECT_EQ(slot.RasterDivisor, 60);
  }
}

TEST(TunerWordTest, WorkedExamples) {
  using Word = std::array<uint8_t, 5>;
  EXPECT_EQ(TunerWord(Slot(47, 0, 60)), (Word{0x0B, 0xDD, 0xCA, 0x6C, 0x80}));
  EXPECT_EQ(TunerWord(Slot(47, 24, 60)), (Word{0x0B, 0xF5, 0xCA, 0x6C, 0x80}));
  EXPECT_EQ(TunerWord(Slot(17, 40, 160)), (Word{0x0D, 0x0B, 0xC8, 0x6A, 0x80}));
  EXPECT_EQ(TunerWord(Slot(86, 0, 200)), (Word{0x46, 0x03, 0xCB, 0xEC, 0x80}));
  EXPECT_EQ(TunerWord(Slot(86, 62, 60))[3], 0xEC);
}

// Each edge is the top of its band: the edge itself keeps the band's byte and one above it
// changes. Values below the first edge, negative ones included, take the first byte.
TEST(TunerWordTest, BandThresholdsAreExclusive) {
  EXPECT_EQ(TunerWord(Slot(9, 23, 60))[3], 0x69);  // L = 130000
  EXPECT_EQ(TunerWord(Slot(9, 24, 60))[3], 0xA9);  // L = 130167
  const std::pair<int32_t, uint8_t> edges[] = {{130000, 0x69}, {160000, 0xA9}, {197000, 0xC9},
                                               {290000, 0x6A}, {420000, 0xAA}, {480000, 0xCA},
                                               {620000, 0x6C}, {830000, 0xAC}, {INT32_MAX, 0xEC}};
  for (const auto& [edge, byte] : edges) {
    EXPECT_EQ(TunerBandByte(edge), byte) << edge;
    if (edge != INT32_MAX) {
      EXPECT_NE(TunerBandByte(edge + 1), byte) << edge + 1;
    }
  }
  EXPECT_EQ(TunerBandByte(-5), 0x69);
}

// Longer names are cut to exactly 200 bytes; shorter ones pass through unchanged.
TEST(ChannelNameTest, CutTo200Bytes) {
  EXPECT_EQ(CutChannelName(std::string(250, 'x')).size(), 200u);
  EXPECT_EQ(CutChannelName("short"), "short");
}

}  // namespace
}  // namespace quadctl
