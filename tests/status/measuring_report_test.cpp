/*
 * Checks the text that BuildMeasuringReport makes from a decoded DemodStatus. Shown gives a status
 * that can be reported; each test then sets TPS, lock and window values. Lines turns the report
 * into a map from widget name to text, so each label can be checked on its own. The tests also
 * cover the lock panel caption and colour, number formatting with a dot and with a comma
 * separator, when no report is made, and the fixed no-data state.
 */
#include "status/measuring_report.h"

#include <gtest/gtest.h>

#include <map>

namespace quadctl {
namespace {

// The default-constructed formats use a dot as the decimal separator; FixedRegionalFormats(',') is
// used later for the comma case.
const FixedRegionalFormats kFormats;

// Present, powered and having window values are the three things a report needs (see the last
// test). Demodulator 2 is arbitrary.
DemodStatus Shown(std::uint8_t lock_flags) {
  DemodStatus s;
  s.demodulator = 2;
  s.present = true;
  s.powered = true;
  s.lockFlags = lock_flags;
  s.window = WindowValues{};
  return s;
}

// If a widget name appears more than once, the last text wins.
std::map<std::string, std::string> Lines(const MeasuringReport& report) {
  std::map<std::string, std::string> lines;
  for (const NamedText& line : report.lines) lines[line.widget] = line.text;
  return lines;
}

TEST(MeasuringReportTest, TpsLockedLines) {
  DemodStatus s = Shown(0x0F);
  s.tps = {2, 3, 1, true, 6, 4};
  // Sync bytes are printed low bit first: 0xEE is 11101110 and shows as 01110111, and 0x01 shows
  // as 10000000. The 6-bit fields are printed high bit first: 0x17 shows as 010111 and 0x21 as
  // 100001.
  s.window->syncFirst = 0xEE;
  s.window->syncSecond = 0x01;
  s.window->lengthIndicator = 0x17;
  s.window->reservedFirst = 0x21;
  s.window->reservedSecond = 0;
  const MeasuringReport report = *BuildMeasuringReport(s, kFormats);
  auto lines = Lines(report);
  EXPECT_EQ(lines["Label3"], "TPS Decoder: \t\t\t\tLocked");
  EXPECT_EQ(lines["Label9"], "Sychronisation (s1 .. s8): \t\t\t01110111");
  EXPECT_EQ(lines["Label10"], "Sychronisation (s9 .. s16): \t\t10000000");
  EXPECT_EQ(lines["Label5"], "Hierarchy Info (s27 .. s29): \t\t001 - Alpha=1");
  EXPECT_EQ(lines["Label6"], "Code Rate, HP Stream (s30 .. s32): \th06");
  EXPECT_EQ(lines["Label7"], "Code Rate, LP Stream (s33 .. s35): \t100 - 7/8");
  EXPECT_EQ(lines["Label8"], "Guard Interval (s36, s37): \t\t11   - 1 / 4");
  EXPECT_EQ(lines["Label11"], "Transmission Mode (s38, s39): \t\t01   - 8k");
  EXPECT_EQ(lines["Label4"], "Constellation (s25, s26): \t\t\t10   - 64QAM");
  EXPECT_EQ(lines["Label2"], "TPS Length Indicator (s17-s22): \t\t010111 (used: 23 bit)");
  EXPECT_EQ(lines["Label13"], "Reversed (s40 .. s47): \t\t\t100001");
  EXPECT_EQ(lines["Label14"], "Reversed (s48 .. s53): \t\t\t000000");
  // The tag is the length indicator as a number, 0x17 = 23.
  EXPECT_EQ(report.lengthIndicatorTag, 23);
  EXPECT_EQ(report.lockPanel.caption, "Locked-TPS");
  EXPECT_EQ(report.lockPanel.colour, kPoweredColour);
}

TEST(MeasuringReportTest, TpsNotLockedLinesKeepTheTag) {
  // With these lock flags the TPS lines keep only their captions, but the length indicator tag is
  // still filled in.
  DemodStatus s = Shown(0x06);
  s.window->lengthIndicator = 0x17;
  const MeasuringReport report = *BuildMeasuringReport(s, kFormats);
  auto lines = Lines(report);
  EXPECT_EQ(lines["Label3"], "TPS Decoder: \t\t\t\tUnlocked");
  EXPECT_EQ(lines["Label9"], "Sychronisation (s1 .. s8): ");
  EXPECT_EQ(lines["Label5"], "Hierarchy Info (s27 .. s29):");
  EXPECT_EQ(lines["Label4"], "Constellation (s25, s26):");
  EXPECT_EQ(lines["Label2"], "TPS Length Indicator (s17-s22):");
  EXPECT_EQ(lines["Label14"], "Reversed (s48 .. s53): ");
  EXPECT_EQ(report.lengthIndicatorTag, 23);
  EXPECT_EQ(report.lockPanel.caption, "Locked");
}

TEST(MeasuringReportTest, DemodulationLinesAndPictureFormats) {
  DemodStatus s = Shown(0);
  s.snrDb = 24.104;
  s.window->digitalGainDb = -1.0;
  s.window->bandwidthMhz = 7;
  s.window->timeErrorPpm = 0.0;
  s.window->frequencyErrorHz = 414049.86;
  s.window->viterbiBer = 1e-5;
  s.window->reedSolomonCount = 12;
  MeasuringReport report = *BuildMeasuringReport(s, kFormats);
  auto lines = Lines(report);
  // One decimal place: 24.104 becomes 24.1. Frequency error is whole hertz: 414049.86 becomes
  // 414050. The S/N bar takes the whole dB, 24.
  EXPECT_EQ(lines["Label33"], "Digital Gain (-1...62 dB): \t\t\t-1.0 dB");
  EXPECT_EQ(lines["Label32"], "Estimated S/N (0 ... 24 dB): \t\t24.1 dB");
  EXPECT_EQ(lines["Label26"], "S/N :  24.1 dB");
  EXPECT_EQ(lines["Label30"], "Time Error (B= 7 MHz):\t\t\t0.0 ppm");
  EXPECT_EQ(lines["Label31"], "Frequency Error: \t\t\t414050 Hz");
  EXPECT_EQ(report.snrBarPosition, 24);
  EXPECT_DOUBLE_EQ(report.viterbiBer, 1e-5);
  EXPECT_EQ(report.reedSolomonCount, 12u);

  // Rounding goes away from zero: -414062.5 becomes -414063, and -176.907 becomes -176,9 with the
  // comma separator. An S/N of 0 puts the bar at 0.
  s.window->timeErrorPpm = -176.907;
  s.window->frequencyErrorHz = -414062.5;
  s.snrDb = 0.0;
  report = *BuildMeasuringReport(s, FixedRegionalFormats(','));
  lines = Lines(report);
  EXPECT_EQ(lines["Label30"], "Time Error (B= 7 MHz):\t\t\t-176,9 ppm");
  EXPECT_EQ(lines["Label31"], "Frequency Error: \t\t\t-414063 Hz");
  EXPECT_EQ(report.snrBarPosition, 0);
}

TEST(MeasuringReportTest, OnlyForAPresentPoweredDemodulatorWithWindowValues) {
  DemodStatus s = Shown(0);
  // No window values, or powered off, gives no report at all.
  s.window.reset();
  EXPECT_FALSE(BuildMeasuringReport(s, kFormats).has_value());
  s = Shown(0);
  s.powered = false;
  EXPECT_FALSE(BuildMeasuringReport(s, kFormats).has_value());
}

TEST(MeasuringReportTest, NoDataState) {
  const MeasuringNoData state = MeasuringNoDataReport();
  // The no-data state has 16 lines, running from Label2 to Label33; the comment text must match
  // word for word.
  EXPECT_EQ(state.lines.size(), 16u);
  EXPECT_EQ(state.lines.front(), (NamedText{"Label2", "TPS Length Indicator (s17-s22):"}));
  EXPECT_EQ(state.lines.back(), (NamedText{"Label33", "Digital Gain: "}));
  EXPECT_EQ(state.lockPanel.caption, "No Data!");
  EXPECT_EQ(state.lockPanel.colour, kNoDataColour);
  EXPECT_EQ(state.comment, "Comment: OFDM Demodulator does not working !");
}

}  // namespace
}  // namespace quadctl
