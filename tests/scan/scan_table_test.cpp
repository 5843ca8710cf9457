#include "scan/scan_table.h"

#include <gtest/gtest.h>

namespace quadctl::scan {
namespace {

ChannelResult Tried(const char* name, int centreKhz, LockStage stage) {
  ChannelResult r;
  r.channel = {name, StepsOfKhz(centreKhz), 8};
  r.demod = 3;
  r.lockStage = stage;
  r.snrDb = 11.26;
  r.berViterbi = 3.1e-3;
  r.berReedSolomon = 2e-6;
  r.seconds = 2.26;
  return r;
}

TEST(ScanTable, FoundRowsCarryTheOffsetTpsAndBerOthersOnlyWhatTheUnitReached) {
  ChannelResult found = Tried("24", 498000, LockStage::Demodulation);
  found.found = true;
  found.offsetSteps = -1;
  found.frequencyErrorHz = 333333.3;  // programmed one step below, received one step above
  found.tps = ScanTps{1, 2, 0, 2, 0};
  EXPECT_EQ(TableCells(found), (TableRow{"24", "498.000", "3", "found", "+166.7", "11.3", "16QAM",
                                         "3/4", "1/2", "1/8", "2k", "3.1e-03", "2.0e-06", "2.3"}));

  // Time recovery gives an S/N worth showing; the offset and the BER belong to a multiplex.
  const TableRow timed = TableCells(Tried("25", 506000, LockStage::Time));
  EXPECT_EQ(Cell(timed, TableColumn::LockStage), "time");
  EXPECT_EQ(Cell(timed, TableColumn::SnrDb), "11.3");
  EXPECT_EQ(Cell(timed, TableColumn::OffsetKhz), "");
  EXPECT_EQ(Cell(timed, TableColumn::BerViterbi), "");
  EXPECT_EQ(Cell(timed, TableColumn::Constellation), "");
  const TableRow nothing = TableCells(Tried("26", 514000, LockStage::Frequency));
  EXPECT_EQ(Cell(nothing, TableColumn::LockStage), "frequency");
  EXPECT_EQ(Cell(nothing, TableColumn::SnrDb), "");

  // A code without a name (reserved constellation 3) is shown as unknown, not as a blank.
  found.tps->constellation = 3;
  found.frequencyErrorHz = -20000;
  found.offsetSteps = 0;
  const TableRow odd = TableCells(found);
  EXPECT_EQ(Cell(odd, TableColumn::Constellation), "?");
  EXPECT_EQ(Cell(odd, TableColumn::OffsetKhz), "-20.0");
}

TEST(ScanTable, SummaryAndTimeLeft) {
  EXPECT_EQ(SummaryLine({ScanOutcome::Completed, 6, 2, 5.24, {1, 2, 3}}),
            "completed: 6 tried, 2 found in 5.2 s; restored 1, 2, 3");
  EXPECT_EQ(SummaryLine({ScanOutcome::Silent, 3, 0, 9.0, {}}),
            "unit_silent: 3 tried, 0 found in 9.0 s; restored none");
  EXPECT_EQ(TimeLeftText({4, 49, 40.2}), "about 41 s left");
  EXPECT_EQ(TimeLeftText({49, 49, 0}), "");
}

}  // namespace
}  // namespace quadctl::scan
