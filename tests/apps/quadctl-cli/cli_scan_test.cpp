// quadctl-cli scan's command line, its band and settings, and what it prints and writes.
#include "apps/quadctl-cli/cli_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_words.h"

namespace quadctl::link {
namespace {

TEST(CliScan, OptionsAndTheirRefusals) {
  const CliOptions o = ParseCliArguments(
      Split("--json scan --band vhf --channels 6-9 --demod 2,4 --offsets 0,-1,1 --dwell 2.25 "
            "--csv a.csv --dvbv5 a.conf --fill-slots"));
  ASSERT_TRUE(o.error.empty()) << o.error;
  const CliCommand& c = o.commands.front();
  EXPECT_EQ(c.kind, CliCommandKind::Scan);
  EXPECT_TRUE(c.json);
  EXPECT_EQ(c.band, "vhf");
  EXPECT_EQ(c.demods, (std::vector<int>{2, 4}));
  EXPECT_EQ(c.offsets, (std::vector<int>{0, -1, 1}));
  // 2.25 seconds of dwell are held as 2250 milliseconds.
  EXPECT_EQ(c.dwellMs, 2250);
  EXPECT_EQ(c.csv, "a.csv");
  EXPECT_TRUE(c.fillSlots);
  const CliCommand plain = ParseCliArguments(Split("scan")).commands.front();
  EXPECT_TRUE(plain.demods.empty()) << "every present, powered demodulator";
  EXPECT_EQ(plain.offsets, (std::vector<int>{0}));
  // scan must be the only command on the line.
  EXPECT_EQ(ParseCliArguments(Split("query scan")).error, "scan runs alone");
  // Each of these is refused: a dwell below the accepted minimum or one that is not a number, an
  // empty offset between commas, demodulator 5, and --band or --csv with no value.
  for (const char* bad : {"scan --dwell 0.2", "scan --dwell x", "scan --offsets 1,,2",
                          "scan --demod 5", "scan --band", "scan --csv"}) {
    EXPECT_FALSE(ParseCliArguments(Split(bad)).error.empty()) << bad;
  }
}

TEST(CliScan, BandRangeAndDefaultsBecomeTheSessionSettings) {
  CliCommand c;
  c.kind = CliCommandKind::Scan;
  c.channels = "21-24";
  c.offsets = {1, 0};
  // With no band given, UHF is used. The range 21-24 counts both ends, giving four channels.
  ScanSetup s = PrepareScan(c);
  ASSERT_TRUE(s.error.empty()) << s.error;
  EXPECT_EQ(s.bandLabel, "UHF");
  EXPECT_EQ(s.settings.channels.size(), 4u);
  EXPECT_EQ(s.settings.offsets, (std::vector<int>{1, 0}));
  EXPECT_EQ(s.settings.dwell, scan::kDefaultDwell);
  c.channels = "70-72";
  // A range that reaches past the band's last channel is refused, and the message names the band's
  // limits.
  EXPECT_EQ(PrepareScan(c).error, "channels 70-72 are not a range inside the band UHF (21-69)");
  c.band = "dab";
  c.channels.clear();
  EXPECT_EQ(PrepareScan(c).error, "unknown band 'dab' (uhf, vhf or a band file)");
}

TEST(CliScan, FinishPrintsTheSummaryAndWritesTheFiles) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("cli_scan_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  CliCommand c;
  c.kind = CliCommandKind::Scan;
  c.channels = "21-21";
  c.csv = (dir / "out.csv").string();
  // The missing subfolder makes the dvbv5 file impossible to write.
  c.dvbv5 = (dir / "missing" / "out.conf").string();
  scan::ScanSession session(PrepareScan(c).settings);
  std::ostringstream text, json, err;
  ScanPrinter printer(c, "UHF", text, json, err);
  // Finish returns false because one file failed, yet the CSV below is still written.
  EXPECT_FALSE(printer.Finish(session, "")) << "the dvbv5 file's folder does not exist";
  EXPECT_EQ(err.str(), "quadctl-cli: cannot write " + c.dvbv5 + "\n");
  // No partial file is left behind after the failed write.
  EXPECT_FALSE(std::filesystem::exists(c.dvbv5 + ".part"));
  // The session never ran, so the summary counts zero channels tried.
  EXPECT_NE(text.str().find("No multiplex found in 0 channels.\nscan: completed, 0 tried"),
            std::string::npos)
      << text.str();
  std::ifstream csv(c.csv);
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header.substr(0, 21), "channel,frequencyKhz,");
  // With 12 of 49 done and 40.2 s left, the estimate is rounded up to 41. The trailing \r lets the
  // next progress line overwrite this one.
  EXPECT_EQ(ScanPrinter::ProgressLine({12, 49, 40.2}, 2), "[12/49] 2 found, about 41 s left\r");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quadctl::link
