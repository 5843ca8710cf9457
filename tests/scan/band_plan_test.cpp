/*
 * Checks the built-in UHF and VHF plans, arithmetic on the 1/6 MHz raster, parsing of band files
 * and their error messages, narrowing a plan to a channel range by number or by name, and parsing
 * of offset lists.
 */
#include "scan/band_plan.h"

#include <gtest/gtest.h>

namespace quadctl::scan {
namespace {

TEST(BandPlan, BuiltInPlansHaveTheirChannelsOnTheRaster) {
  const BandPlan uhf = *BuiltInBand("uhf");
  ASSERT_EQ(uhf.channels.size(), 49u);
  EXPECT_EQ(uhf.label, "UHF");
  // UHF runs from channel 21 at 474000 kHz in 8 MHz steps: channel 34 is 474000 + 13 * 8000 =
  // 578000 and channel 69 is 474000 + 48 * 8000 = 858000.
  EXPECT_EQ(uhf.channels.front(), (ScanChannel{"21", StepsOfKhz(474000), 8}));
  EXPECT_EQ(RoundedKhzOfSteps(uhf.channels[13].centreSteps), 578000);  // channel 34
  EXPECT_EQ(RoundedKhzOfSteps(uhf.channels.back().centreSteps), 858000);
  const BandPlan vhf = *BuiltInBand("vhf");
  ASSERT_EQ(vhf.channels.size(), 8u);
  // VHF has eight 7 MHz channels: 177500 + 7 * 7000 = 226500.
  EXPECT_EQ(RoundedKhzOfSteps(vhf.channels.front().centreSteps), 177500);
  EXPECT_EQ(RoundedKhzOfSteps(vhf.channels.back().centreSteps), 226500);
  EXPECT_EQ(vhf.channels.back().bandwidthMhz, 7);
  EXPECT_FALSE(BuiltInBand("UHF").has_value()) << "names are lower case";
}

TEST(BandPlan, RasterAcceptsRoundedSixthsOfAMegahertzOnly) {
  // One raster step is 166.67 kHz, so 578000 + 166.67 is accepted whether written rounded or as a
  // fraction. 578100 and 578250 fall between steps.
  EXPECT_TRUE(OnRaster(578167));
  EXPECT_TRUE(OnRaster(578166.67));
  EXPECT_TRUE(OnRaster(177500));
  EXPECT_FALSE(OnRaster(578100));
  EXPECT_FALSE(OnRaster(578250));
  EXPECT_EQ(RoundedKhzOfSteps(StepsOfKhz(578167)), 578167);
  EXPECT_EQ(StepsOfKhz(578167) - StepsOfKhz(578000), 1);
  ChannelSlot slot;
  TuneSlot(slot, StepsOfKhz(578167), 7);
  // Steps round back to 578167 kHz, while the slot's own frequency truncates 578166.67 to 578166.
  EXPECT_EQ(FrequencyKhz(slot), 578166) << "the slot's own arithmetic truncates";
  // A 7 MHz bandwidth is stored in the slot as 1.
  EXPECT_EQ(slot.Bandwidth, 1);
}

TEST(BandPlan, BandFileSkipsCommentsAndNamesTheBadLineAndField) {
  // Shows that '#' comments, blank lines, fields split by spaces or commas, and CRLF line ends are
  // all accepted.
  const BandResult good = ParseBandText("# a site plan\n\nA1 578167 8  # comment\nA2,586000,7\r\n",
                                        "site", "site.band");
  ASSERT_TRUE(good.plan) << good.error.message;
  ASSERT_EQ(good.plan->channels.size(), 2u);
  EXPECT_EQ(good.plan->channels[1], (ScanChannel{"A2", StepsOfKhz(586000), 7}));

  auto error = [](const char* text) { return ParseBandText(text, "x", "x.band").error.message; };
  // Errors give file:line, the field number and its meaning. 578100 is 100 kHz from 578000 but
  // only 66.67 kHz from 578166.67, so the nearest point given is 578167.
  EXPECT_EQ(error("A 474000 8\nB 578100 8\n"),
            "x.band:2: field 2 (centre in kHz): 578100 is not on the 166.67 kHz raster (nearest "
            "578167)");
  EXPECT_EQ(error("A 474000 9\n"), "x.band:1: field 3 (bandwidth in MHz): '9' is not 6, 7 or 8");
  EXPECT_EQ(error("A 474MHz 8\n"),
            "x.band:1: field 2 (centre in kHz): '474MHz' is not a frequency from 40000 to 1000000");
  EXPECT_EQ(error("A 474000\n"),
            "x.band:1: expected 3 fields (name, centre in kHz, bandwidth in MHz), found 2");
  EXPECT_EQ(error("A 474000 8\nA 482000 8\n"), "x.band:2: field 1 (name): 'A' is named twice");
  // A file with no channel gets an error with no line number.
  EXPECT_EQ(error("# nothing\n"), "x.band: no channel in the file");
  // A name that is neither built in nor a readable file gets the unknown-band message listing the
  // choices.
  EXPECT_EQ(LoadBand("/nonexistent/band").error.message,
            "unknown band '/nonexistent/band' (uhf, vhf or a band file)");
}

TEST(BandPlan, ChannelRangesNarrowByNumberOrByName) {
  const BandPlan uhf = *BuiltInBand("uhf");
  // Ranges include both ends, so 21-40 gives 20 channels.
  const BandResult some = NarrowBand(uhf, "21-40");
  ASSERT_TRUE(some.plan);
  EXPECT_EQ(some.plan->channels.size(), 20u);
  EXPECT_EQ(some.plan->channels.back().name, "40");
  EXPECT_EQ(NarrowBand(uhf, "34").plan->channels.size(), 1u);
  // These are refused: an end outside 21-69, a reversed range, non-numeric ends, and a missing
  // end.
  for (const char* bad : {"20-40", "60-70", "40-21", "a-b", "-", "21-"}) {
    EXPECT_FALSE(NarrowBand(uhf, bad).plan) << bad;
  }
  EXPECT_EQ(NarrowBand(uhf, "60-70").error.message,
            "channels 60-70 are not a range inside the band UHF (21-69)");
  const BandPlan site = *ParseBandText("K1 474000 8\nK2 482000 8\nK3 490000 8\n", "site", "s").plan;
  // In a band file, names are ranged in file order, so K3-K1 is refused as reversed and K9 as
  // unknown.
  EXPECT_EQ(NarrowBand(site, "K2-K3").plan->channels.size(), 2u);
  EXPECT_FALSE(NarrowBand(site, "K3-K1").plan);
  EXPECT_FALSE(NarrowBand(site, "K2-K9").plan);
}

TEST(BandPlan, OffsetsKeepTheirOrderWithinTwoMegahertz) {
  EXPECT_EQ(*ParseOffsets("-1,0,1"), (std::vector<int>{-1, 0, 1}));
  EXPECT_EQ(*ParseOffsets("0,+1,-1"), (std::vector<int>{0, 1, -1}));
  // Empty input, an empty item, 13, text and fractions are all refused.
  for (const char* bad : {"", "1,,2", "13", "x", "0.5"}) EXPECT_FALSE(ParseOffsets(bad)) << bad;
}

}  // namespace
}  // namespace quadctl::scan
