/*
 * Checks the status-report builders that turn a decoded DemodStatus into panel text: presence
 * memos, the power and lock indicators, the setting boxes, the memo lines and the CP1252
 * conversion. Most tests start from the Powered fixture and change a few fields. They then call
 * BuildPanelReport with the shared formats and compare box texts, selections or memo lines. The
 * single-line helpers are also called directly to pin their exact wording.
 */
#include "status/status_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/cp1252.h"

namespace quadctl {
namespace {

// Default-constructed formats print '.' as the decimal separator and dates as day.month.year, as
// the expected strings below show.
const FixedRegionalFormats kFormats;

DemodStatus Powered() {
  DemodStatus s;
  s.demodulator = 1;
  s.present = true;
  s.powered = true;
  s.programmed.Frequency = 47;
  s.programmed.RasterSteps = 24;
  s.programmed.RasterDivisor = 60;
  return s;
}

// A nullopt result means the report leaves that box's text unchanged, which differs from an empty
// string that blanks it.
std::optional<std::string> BoxText(const PanelReport& r, PanelBox box) {
  return r.box(box).text;
}

TEST(PresenceReportTest, MissingDemodulatorsTwoAndFour) {
  PresenceResult presence;
  // Memos come only from reportDue: the second and fourth entries are due, so memos 0 and 2 stay
  // empty.
  presence.mask = 0x05;
  presence.reportDue = {false, true, false, true};
  const auto memos = PresenceReportMemos(presence);
  EXPECT_TRUE(memos[0].empty());
  EXPECT_TRUE(memos[2].empty());
  EXPECT_EQ(memos[1], (std::vector<std::string>{"", " Error !", "", " OFDM Demodulator-2 ",
                                                " does not work !"}));
  EXPECT_EQ(memos[3][3], " OFDM Demodulator-4 ");
  presence.reportDue = {true, false, false, false};
  // Demodulator 1 gets its own wording in the fourth memo line.
  EXPECT_EQ(PresenceReportMemos(presence)[0][3], " OFDM Demodulator-1 (Base Modul)");
}

// An absent unit blanks every box and the power indicator, but leaves the lock indicator, memo and
// identifier unset, so an earlier presence report stays on screen.
TEST(PanelReportTest, AbsentClearsBoxesAndPowerIndicatorOnly) {
  DemodStatus absent;
  absent.demodulator = 2;
  const PanelReport r = BuildPanelReport(absent, kFormats);
  EXPECT_FALSE(r.memoLines.has_value());  // the presence report stays
  EXPECT_FALSE(r.lockIndicator.caption.has_value());
  EXPECT_FALSE(r.lockIndicator.colour.has_value());
  EXPECT_EQ(r.powerIndicator.caption, "");
  EXPECT_EQ(r.powerIndicator.colour, kNoDemodulatorColour);
  EXPECT_EQ(r.powerIndicator.tag, 0);
  for (const BoxUpdate& box : r.boxes) {
    EXPECT_EQ(box.text, "");
    EXPECT_FALSE(box.selectedIndex.has_value());
  }
  EXPECT_FALSE(r.identifier.has_value());
}

// A present but unpowered unit shows the standby memo and caption, clears both check boxes and
// still blanks the setting boxes.
TEST(PanelReportTest, Standby) {
  DemodStatus standby;
  standby.present = true;
  const PanelReport r = BuildPanelReport(standby, kFormats);
  EXPECT_EQ(r.memoLines,
            (std::vector<std::string>{" ", " OFDM Demodulator ", " ", "\t     is switched off!"}));
  EXPECT_EQ(r.powerIndicator.caption, "Standby");
  EXPECT_EQ(r.powerIndicator.colour, kStandbyColour);
  EXPECT_EQ(r.powerIndicator.tag, 0);
  EXPECT_EQ(r.useTps, false);
  EXPECT_EQ(r.pulseKiller, false);
  EXPECT_FALSE(r.lockIndicator.caption.has_value());
  EXPECT_EQ(BoxText(r, PanelBox::kFrequency), "");
}

// 0x0F and 0x01 share the Locked-TPS caption but not the colour, and 0x08 and 0x02 do the same for
// UnLocked, so caption and colour are set by different bits.
TEST(LockIndicatorTest, ThreeOverwritingSteps) {
  auto check = [](std::uint8_t flags, const char* caption, Rgb colour) {
    const IndicatorUpdate lock = LockIndicator(flags);
    EXPECT_EQ(lock.caption, caption) << int{flags};
    EXPECT_EQ(lock.colour, colour) << int{flags};
  };
  check(0x06, "Locked", kLockedColour);
  check(0x0F, "Locked-TPS", kPoweredColour);
  check(0x01, "Locked-TPS", kUnlockedColour);
  check(0x08, "UnLocked", kPoweredColour);
  check(0x02, "UnLocked", kUnlockedColour);
}

// Memo lines come in a fixed order: frequency error, three lock lines, demodulation, output, VBER,
// S/N and programming date; with constellation and HP rate received as programmed, no TPS line is
// added after them.
TEST(PanelReportTest, WorkedExampleMemoInOrder) {
  DemodStatus s = Powered();
  s.lockFlags = 0x0F;
  s.tps.constellation = 2;  // received as programmed: no TPS difference line
  s.tps.hpCodeRate = 3;
  s.berEstimateCode = 25;
  s.snrDb = 20.0;
  s.programmed.OutputStream = 0;
  s.programmingTime = 0.0;
  const PanelReport r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(r.powerIndicator.caption, "Power On");
  EXPECT_EQ(r.powerIndicator.colour, kPoweredColour);
  EXPECT_EQ(r.powerIndicator.tag, 1);
  EXPECT_EQ(r.memoLines, (std::vector<std::string>{
                             " Frequency Error\tOK - None", " Freq. Recovery \tOK",
                             " Time Recovery \tOK", " TPS Decoder\tOK", " Demodulation\tOK",
                             " Output Signal\tASI TS (HP)", " Estimated VBER \t<1.0\u00D710 E-6",
                             " Estimated S/N \t20.0 dB", " Date of PGM: 30.12.1899 00:00:00"}));
}

// With every lock flag clear the lock lines read Unlocked and demodulation False, an unknown
// carrier offset code gives '?', and output stream 4 drops the output line, leaving eight lines.
TEST(PanelReportTest, UnlockedFlagsAndUnknownCodesInTheMemo) {
  DemodStatus s = Powered();
  s.carrierOffsetCode = 7;
  s.lockFlags = 0x00;
  s.programmed.OutputStream = 4;  // no memo line
  const std::vector<std::string> memo = *BuildPanelReport(s, kFormats).memoLines;
  ASSERT_EQ(memo.size(), 8u);
  EXPECT_EQ(memo[0], " Frequency Error\t?");
  EXPECT_EQ(memo[1], " Freq. Recovery \tUnlocked");
  EXPECT_EQ(memo[3], " TPS Decoder\tUnlocked");
  EXPECT_EQ(memo[4], " Demodulation\tFalse");
  EXPECT_EQ(memo[5].rfind(" Estimated VBER", 0), 0u);
  EXPECT_EQ(CarrierOffsetLine(4), " Frequency Error\t+ 333 kHz");
  EXPECT_EQ(OutputMemoLine(3), " Output Signal\tL-Constellation !!");
}

// Codes 0 to 25 each map to a row, and any code above 25 repeats the last row with " (!)" added.
// The last check shows that the multiplication sign becomes a single byte in CP1252.
TEST(PanelReportTest, BerEstimateRowsAndTheMultiplicationSignByte) {
  EXPECT_EQ(BerEstimateLine(0), " Estimated VBER \t>1\u00D710 E-1");
  EXPECT_EQ(BerEstimateLine(8), " Estimated VBER \t>2.5\u00D710 E-2");
  EXPECT_EQ(BerEstimateLine(25), " Estimated VBER \t<1.0\u00D710 E-6");
  EXPECT_EQ(BerEstimateLine(26), " Estimated VBER \t<1.0\u00D710 E-6 (!)");
  EXPECT_EQ(BerEstimateLine(31), BerEstimateLine(26));
  EXPECT_EQ(Utf8ToCp1252(BerEstimateLine(0)),
            " Estimated VBER \t>1\xD7"
            "10 E-1");
}

// Box texts show received TPS values only when the TPS decoder is locked and UseTps is set;
// otherwise they show programmed values with a Manually, Man or M prefix.
TEST(PanelReportTest, SettingBoxesFollowTheTpsRule) {
  DemodStatus s = Powered();
  s.programmed.UseTps = 1;
  s.programmed.Constellation = 1;
  s.programmed.Hierarchy = 2;
  s.programmed.HpCodeRate = 2;
  s.programmed.LpCodeRate = 0;
  s.tps.constellation = 2;
  s.tps.hierarchy = 1;
  s.tps.hpCodeRate = 4;
  s.tps.lpCodeRate = 3;
  s.lockFlags = 0x06;  // TPS decoder unlocked: programmed values
  PanelReport r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(BoxText(r, PanelBox::kModulation), " Manually 16QAM");
  EXPECT_EQ(BoxText(r, PanelBox::kHierarchy), "  Man  Alpha=2");
  EXPECT_EQ(BoxText(r, PanelBox::kHpRate), " M 3/4");
  EXPECT_EQ(BoxText(r, PanelBox::kLpRate), " M 1/2");

  s.lockFlags = 0x07;  // locked and told to use TPS: received values
  r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(BoxText(r, PanelBox::kModulation), "   TPS  64QAM");
  EXPECT_EQ(BoxText(r, PanelBox::kHierarchy), "  TPS  Alpha=1");
  EXPECT_EQ(BoxText(r, PanelBox::kHpRate), " T 7/8");
  EXPECT_EQ(BoxText(r, PanelBox::kLpRate), " T 5/6");
  // The selection always follows the programmed code.
  EXPECT_EQ(r.box(PanelBox::kModulation).selectedIndex, 1);
  EXPECT_EQ(r.box(PanelBox::kHpRate).selectedIndex, 2);

  s.programmed.UseTps = 0;  // locked but TPS not used: programmed values
  r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(BoxText(r, PanelBox::kModulation), " Manually 16QAM");
}

// When the code chosen for a box's text has no wording, the text stays nullopt, but the selection
// is still set from the programmed code.
TEST(PanelReportTest, CodesWithoutTextKeepOnlyTheSelection) {
  DemodStatus s = Powered();
  s.programmed.UseTps = 1;
  s.lockFlags = 0x01;
  s.tps.hpCodeRate = 6;
  s.tps.constellation = 3;
  s.programmed.HpCodeRate = 1;
  s.programmed.Bandwidth = 5;
  s.programmed.Hierarchy = 6;  // masked to 2 for the manual text
  PanelReport r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(r.box(PanelBox::kHpRate).selectedIndex, 1);
  EXPECT_FALSE(BoxText(r, PanelBox::kHpRate).has_value());
  EXPECT_FALSE(BoxText(r, PanelBox::kModulation).has_value());
  EXPECT_EQ(r.box(PanelBox::kBandwidth).selectedIndex, 5);
  EXPECT_FALSE(BoxText(r, PanelBox::kBandwidth).has_value());
  s.lockFlags = 0;
  EXPECT_EQ(BoxText(BuildPanelReport(s, kFormats), PanelBox::kHierarchy), "  Man  Alpha=2");
}

// Automatic guard and FFT settings show the received TPS value after "Auto", while guard 0 shows
// the manual 1/32 text.
TEST(PanelReportTest, AutomaticGuardAndFftShowTheReceivedValues) {
  DemodStatus s = Powered();
  s.programmed.GuardInterval = 4;
  s.tps.guardInterval = 2;
  s.programmed.FftMode = 2;
  s.tps.mode8k = true;
  PanelReport r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(BoxText(r, PanelBox::kGuard), "     Auto  1 / 8");
  EXPECT_EQ(BoxText(r, PanelBox::kFft), "      Auto:   8 k");
  s.tps.mode8k = false;
  s.programmed.GuardInterval = 0;
  r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(BoxText(r, PanelBox::kFft), "      Auto:   2 k");
  EXPECT_EQ(BoxText(r, PanelBox::kGuard), "   Manually  1/32");
}

// PulseKiller 7 sets the check box and UseTps 0 clears it; the channel name is converted from
// CP1252 to UTF-8 with its surrounding spaces kept.
TEST(PanelReportTest, FrequencyBoxChecksAndIdentifier) {
  DemodStatus s = Powered();
  s.programmed.PulseKiller = 7;
  s.programmed.UseTps = 0;
  s.channelName = "  Kan\xE9l  ";
  PanelReport r = BuildPanelReport(s, kFormats);
  EXPECT_EQ(BoxText(r, PanelBox::kFrequency), " R:  474.000 MHz");
  EXPECT_EQ(r.pulseKiller, true);
  EXPECT_EQ(r.useTps, false);
  EXPECT_EQ(r.modulationBoxEnabled, true);
  EXPECT_EQ(r.identifier, "  Kan\u00E9l  ");
  // A divisor of 0 read back from a never-programmed unit must not trap.
  s.programmed.RasterDivisor = 0;
  r = BuildPanelReport(s, kFormats);
  EXPECT_TRUE(BoxText(r, PanelBox::kFrequency).has_value());
}

// Times are day counts, so 0.0 is the epoch and the .75 fraction gives 18:00:00. NaN, infinity and
// values far outside the date range print '?'.
TEST(PanelReportTest, DateLineWithPinnedFormatsAndInvalidTimes) {
  EXPECT_EQ(DateOfProgrammingLine(0.0, kFormats), " Date of PGM: 30.12.1899 00:00:00");
  EXPECT_EQ(DateOfProgrammingLine(45000.75, kFormats), " Date of PGM: 15.03.2023 18:00:00");
  for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -1e300, 1e300}) {
    EXPECT_EQ(DateOfProgrammingLine(bad, kFormats), " Date of PGM: ?");
  }
}

// The S/N value is rounded to one decimal, so 2.998 becomes 3.0, and it uses the separator from
// the formats passed in.
TEST(PanelReportTest, SnrLineUsesTheRegionalSeparator) {
  const FixedRegionalFormats comma(',');
  EXPECT_EQ(SnrMemoLine(24.104, comma), " Estimated S/N \t24,1 dB");
  EXPECT_EQ(SnrMemoLine(2.998, kFormats), " Estimated S/N \t3.0 dB");
}

// Every byte from 1 to 255 survives a round trip, while a character with no CP1252 byte and a cut
// UTF-8 sequence each become '?'.
TEST(Cp1252Test, RoundTripAndUnmappable) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80\xD7"), "\u20AC\u00D7");
  EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");  // cut sequence
}

}  // namespace
}  // namespace quadctl
