#include "monitoring/log_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "monitoring/csv_log.h"
#include "monitoring/report.h"
#include "monitoring/utc_time.h"

namespace quadctl::monitoring {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDec7 = 1'796'601'600'000;  // 2026-12-07T00:00:00Z

// A healthy reading (present, powered, locked, SNR and r set) used as the baseline row.
LogRow Locked(std::int64_t timeMs, int demod, const std::string& unit = "127.0.0.2") {
  LogRow row;
  row.timeMs = timeMs;
  row.unit = unit;
  row.demod = demod;
  row.present = row.powered = row.locked = true;
  row.snrDb = 21.5;
  row.berReedSolomon = 1e-7;
  row.constellation = "64QAM";
  return row;
}

// The comma-separated cells of one line of a log, without its line end.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line.substr(0, line.find('\n')));
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

class LogFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("logs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode writes the text byte for byte, including the NUL and high byte used below.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // When BuildReport fails, the EXPECT records the error text and an empty Report is returned, so
  // the size assertions that follow stop the test.
  Report Build(TimeWindow window = {}, std::optional<std::string> unit = {}) {
    std::string error;
    std::optional<Report> report = BuildReport({dir_.string(), window, unit}, error);
    EXPECT_TRUE(report) << error;
    return report ? *report : Report{};
  }
  fs::path dir_;
};

// Tracing the file: the cut half joined with the next full row makes one cut row, which loses that
// row too. The stray text, the long x line and the NUL line are three foreign lines, and the
// repeated header is one extra header. The trailing cut half with no line end is the second cut
// row. That leaves the first row and the one at + 2000 s as the 2 rows read.
TEST_F(LogFolder, SkipsCutRowsForeignLinesAndSecondHeadersAndCountsThem) {
  const std::string good = CsvLine(Locked(kDec7, 1));
  const std::string cut = good.substr(0, good.size() / 2);
  Write("quadctl-127.0.0.2-2026-12-07.csv",
        CsvHeader() + good + cut + CsvLine(Locked(kDec7 + 1000, 1)) +  // a crash, then a restart
            "hello from another program\n" + CsvHeader() + std::string(10000, 'x') + "\n" +
            std::string("\0\xff,\n", 4) + CsvLine(Locked(kDec7 + 2000, 1)) + cut);
  const Report r = Build();
  ASSERT_EQ(r.units.size(), 1u);
  EXPECT_EQ(r.units[0].rows, 2);
  EXPECT_EQ(r.skipped.cutRows, 2);
  EXPECT_EQ(r.skipped.foreignLines, 3);
  EXPECT_EQ(r.skipped.extraHeaders, 1);
  // A file whose first line is no log header is passed over whole.
  Write("quadctl-127.0.0.2-2026-12-06.csv", "a,b,c\n" + good);
  EXPECT_EQ(Build().skipped.badFiles, 1);
}

TEST_F(LogFolder, ReadsHeaderColumnsByNameInAnyOrder) {
  // The table is reversed, so the first cell fills the last column; that is why the line starts
  // with the frequency and ends with the time.
  std::vector<int> columnOf(kLogColumns.size());
  for (std::size_t i = 0; i < columnOf.size(); ++i) {
    columnOf[i] = static_cast<int>(columnOf.size() - 1 - i);
  }
  const std::string line =
      "100,,,,,,64QAM,,-3.25,,,1e-07,,21.5,1,1,,,,1,1,ok,2,127.0.0.2,2026-12-07T00:00:01.250Z";
  const std::optional<LogRow> row = ParseCsvRow(line, columnOf);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->timeMs, kDec7 + 1250);
  EXPECT_EQ(row->demod, 2);
  EXPECT_EQ(row->snrDb, 21.5);
  EXPECT_EQ(row->frequencyErrorHz, -3.25);
  EXPECT_EQ(row->constellation, "64QAM");
  EXPECT_EQ(row->frequencyKhz, 100);
  // An empty cell leaves its field unset rather than zero.
  EXPECT_FALSE(row->digitalGainDb);
  // A line that does not fit the table gives no row.
  EXPECT_FALSE(ParseCsvRow("2026-12-07T00:00:01Z,a,1,ok", columnOf));
}

// Every column the writer fills reads back into the field it came from, whatever order the
// header gives the columns in.
TEST_F(LogFolder, EveryWrittenColumnReadsBackIntoItsOwnField) {
  LogRow row = Locked(kDec7 + 1250, 3);
  row.outcome = link::OutcomeKind::UnknownMessage;
  row.powered = false;
  row.tpsDecoderLock = row.demodulationGood = true;
  row.timeRecoveryLock = row.frequencyRecoveryLock = false;
  row.berViterbi = 2.5e-5;
  // Four billion is above the 32-bit signed range, so the round trip also checks that the count is
  // not narrowed.
  row.rsCount = 4'000'000'000u;
  row.digitalGainDb = -3.5;
  row.frequencyErrorHz = 120;
  row.timeErrorPpm = 0.5;
  row.codeRateHp = "2/3";
  row.codeRateLp = "1/2";
  row.guardInterval = "1/4";
  row.transmissionMode = "8k";
  row.hierarchy = "alpha2";
  row.frequencyKhz = 538000;
  row.merDb = 29.8;
  row.evmPercent = 2.5;
  const std::string line = CsvLine(row);
  // The identity table reads the cells in the writer's own order.
  std::vector<int> written(kLogColumnTable.size());
  for (std::size_t k = 0; k < written.size(); ++k) written[k] = static_cast<int>(k);
  // The trailing line end is removed because ParseCsvRow takes a line without one.
  const std::optional<LogRow> back = ParseCsvRow(line.substr(0, line.size() - 1), written);
  ASSERT_TRUE(back);
  EXPECT_EQ(CsvLine(*back), line);
  EXPECT_EQ(back->rsCount, 4'000'000'000u);
  EXPECT_EQ(back->frequencyErrorHz, 120);
  EXPECT_EQ(back->hierarchy, "alpha2");
  EXPECT_EQ(back->evmPercent, 2.5);

  // The same row under a header that names the columns back to front.
  const std::vector<std::string> cells = Cells(line);
  ASSERT_EQ(cells.size(), kLogColumnTable.size()) << "every field of the row has a value";
  std::string header;
  std::string reversed;
  // The loop runs k from the last index down to 0, building the header and the row back to front,
  // each ending in a line end after column 0.
  for (std::size_t k = cells.size(); k-- > 0;) {
    header += std::string(kLogColumnTable[k].name) + (k == 0 ? "\n" : ",");
    reversed += cells[k] + (k == 0 ? "\n" : ",");
  }
  Write("quadctl-127.0.0.2-2026-12-07.csv", header + reversed);
  std::vector<LogRow> rows;
  SkippedLines skipped;
  std::string error;
  ASSERT_TRUE(ReadCsvLog((dir_ / "quadctl-127.0.0.2-2026-12-07.csv").string(), {},
                         [&](const LogRow& read) { rows.push_back(read); }, skipped, error));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(CsvLine(rows[0]), line);
}

// A log begun before the capture columns existed, continued by this version the same day.
TEST_F(LogFolder, RowsWithoutTheCaptureColumnsStillReadAndTheLaterHeaderTakesOver) {
  const std::string header = CsvHeader();
  // The older header stops before the two capture columns. Locked has no MER or EVM, so its line
  // ends in ",,\n". Dropping three characters and adding "\n" makes the row match the shorter
  // header.
  const std::string older = header.substr(0, header.find(",mer_db")) + "\n";
  const std::string olderRow = CsvLine(Locked(kDec7, 1));
  Write("quadctl-127.0.0.2-2026-12-07.csv", older + olderRow.substr(0, olderRow.size() - 3) + "\n");
  LogRow captured = Locked(kDec7 + 1000, 1);
  captured.merDb = 29.8;
  captured.evmPercent = 2.5;
  // CsvLog appending to this file writes its full header before its row. The reader counts that as
  // one extra header and reads the later rows by the new column order.
  CsvLog log(dir_.string(), "127.0.0.2");
  ASSERT_FALSE(log.Write(captured));
  log.Close();

  std::vector<LogRow> rows;
  SkippedLines skipped;
  std::string error;
  ASSERT_TRUE(ReadCsvLog((dir_ / "quadctl-127.0.0.2-2026-12-07.csv").string(), {},
                         [&](const LogRow& row) { rows.push_back(row); }, skipped, error));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].merDb);
  EXPECT_EQ(rows[0].snrDb, 21.5);
  EXPECT_EQ(rows[1].merDb, 29.8);
  EXPECT_EQ(rows[1].evmPercent, 2.5);
  EXPECT_EQ(rows[1].constellation, "64QAM");
  EXPECT_EQ(skipped.extraHeaders, 1) << "this version's header, written again before its rows";
  EXPECT_EQ(skipped.Total(), 1);
  EXPECT_EQ(Build().units[0].rows, 2);
}

// v before Viterbi is not what makes a second degraded: r before Reed-Solomon is.
TEST_F(LogFolder, BothBitErrorRatiosReadBackIntoTheirOwnFieldsAndOnlyRDegrades) {
  {
    CsvLog log(dir_.string(), "127.0.0.2");
    for (int s = 0; s < 10; ++s) {
      LogRow row = Locked(kDec7 + s * 1000, 1);
      row.berViterbi = s < 5 ? 3e-3 : 1e-6;
      row.berReedSolomon = s >= 5 && s < 8 ? 3e-4 : 1e-7;
      ASSERT_FALSE(log.Write(row));
    }
  }
  std::vector<LogRow> rows;
  SkippedLines skipped;
  std::string error;
  ASSERT_TRUE(ReadCsvLog((dir_ / "quadctl-127.0.0.2-2026-12-07.csv").string(), {},
                         [&](const LogRow& row) { rows.push_back(row); }, skipped, error));
  ASSERT_EQ(rows.size(), 10u);
  // The file itself has each ratio under its own name, not only the round trip.
  std::ifstream file(dir_ / "quadctl-127.0.0.2-2026-12-07.csv");
  std::string header, first;
  std::getline(file, header);
  std::getline(file, first);
  std::map<std::string, std::string> byName;
  const std::vector<std::string> names = Cells(header), values = Cells(first);
  // Header names are paired with the first row's cells by position.
  for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) byName[names[k]] = values[k];
  EXPECT_EQ(std::stod(byName["ber_viterbi"]), 3e-3) << first;
  EXPECT_EQ(std::stod(byName["ber_reed_solomon"]), 1e-7) << first;
  EXPECT_EQ(rows[0].berViterbi, 3e-3);
  EXPECT_EQ(rows[0].berReedSolomon, 1e-7);
  EXPECT_EQ(rows[6].berViterbi, 1e-6);
  EXPECT_EQ(rows[6].berReedSolomon, 3e-4);
  const Report r = Build();
  ASSERT_EQ(r.units.size(), 1u);
  EXPECT_EQ(r.units[0].availability.demods[0].degradedMs, 3000);
}

TEST_F(LogFolder, ADayBoundaryAcrossTwoFilesLeavesNoGapAndTheWindowCuts) {
  std::string dec7 = CsvHeader();
  std::string dec8 = CsvHeader();
  // s runs from -100 to 99 around midnight, giving 200 seconds of four rows each. Rows with s
  // below 0 go to the first day's string. Demodulator 3 is unlocked for s -5 to 4, which is 10 s.
  for (std::int64_t s = -100; s < 100; ++s) {
    for (int demod = 1; demod <= 4; ++demod) {
      LogRow row = Locked(kDec7 + 86400000 + s * 1000, demod);
      if (demod == 3 && s >= -5 && s < 5) row.locked = false;
      (s < 0 ? dec7 : dec8) += CsvLine(row);
    }
  }
  // Written out of order on purpose: the reader goes by the date in the name.
  Write("quadctl-127.0.0.2-2026-12-08.csv", dec8);
  Write("quadctl-127.0.0.2-2026-12-07.csv", dec7);
  // A name that is not a log name is ignored, not counted as skipped.
  Write("notes.txt", "not a log\n");
  const Report r = Build();
  ASSERT_EQ(r.units.size(), 1u);
  EXPECT_EQ(r.units[0].intervalMs, 1000);
  const DemodAvailability& d3 = r.units[0].availability.demods[2];
  // 200 readings at 1 s make 200000 ms. The outage runs across the two files from 5 s before
  // midnight, with no gap at the boundary.
  EXPECT_EQ(d3.monitoredMs, 200000);
  EXPECT_EQ(d3.unavailableMs, 10000);
  EXPECT_EQ(d3.longestOutageMs, 10000);
  EXPECT_EQ(d3.longestOutageStartMs, kDec7 + 86400000 - 5000);
  EXPECT_EQ(r.units[0].availability.demods[0].unavailableMs, 0);

  // A window starting at midnight with no end keeps 100 s × 4 demodulators = 400 rows, and only
  // demodulator 3's unlocked seconds 0 to 4, which is 5000 ms.
  const Report half = Build({kDec7 + 86400000, std::nullopt});
  EXPECT_EQ(half.units[0].rows, 400);
  EXPECT_EQ(half.units[0].availability.demods[2].unavailableMs, 5000);
}

TEST_F(LogFolder, TwoUnitsInOneFolderAreReportedApartWithTheirEvents) {
  Write("quadctl-127.0.0.2-2026-12-07.csv", CsvHeader() + CsvLine(Locked(kDec7, 1)));
  // The second unit's file holds a row of the first unit; it counts as a foreign line and not as a
  // row of either unit.
  Write("quadctl-127.0.0.3-2026-12-07.csv",
        CsvHeader() + CsvLine(Locked(kDec7, 4, "127.0.0.3")) +
            CsvLine(Locked(kDec7 + 1000, 4, "127.0.0.2")));  // a row that is not this unit's
  // The first event's new value holds a comma and a brace inside a string, which the reader must
  // not split on. The third event line is cut off and counts as the one cut row.
  Write("quadctl-127.0.0.3-2026-12-07-events.jsonl",
        "{\"time\":\"2026-12-07T00:00:00.500Z\",\"unit\":\"127.0.0.3\",\"demod\":4,"
        "\"event\":\"tps_changed\",\"old\":{\"constellation\":\"16QAM\"},\"new\":\"x,}\"}\n"
        "{\"time\":\"2026-12-07T00:00:02.000Z\",\"unit\":\"127.0.0.3\",\"demod\":0,"
        "\"event\":\"reset\",\"outcome\":\"no_answer\"}\n"
        "{\"time\":\"2026-12-07T00:00:03.000Z\",\"unit\":\"127.0.0.3\",\"demod\":0,\"ev");
  const Report r = Build();
  ASSERT_EQ(r.units.size(), 2u);
  EXPECT_EQ(r.units[0].unit, "127.0.0.2");
  EXPECT_EQ(r.units[1].unit, "127.0.0.3");
  EXPECT_EQ(r.units[1].rows, 1);
  EXPECT_EQ(r.skipped.foreignLines, 1);
  EXPECT_EQ(r.skipped.cutRows, 1);
  ASSERT_EQ(r.units[1].events.size(), 2u);
  EXPECT_EQ(r.units[1].events[0].event, "tps_changed");
  EXPECT_EQ(r.units[1].events[1].outcome, "no_answer");
  EXPECT_TRUE(r.units[0].events.empty());

  // The unit filter keeps only that unit's files.
  const Report one = Build({}, "127.0.0.3");
  ASSERT_EQ(one.units.size(), 1u);
  EXPECT_EQ(one.units[0].unit, "127.0.0.3");
  const std::string json = ReportJson(r);
  EXPECT_NE(json.find("\"unit\":\"127.0.0.3\",\"intervalSeconds\":1"), std::string::npos);
  // Durations appear in seconds with three decimals.
  EXPECT_NE(json.find("\"monitoredSeconds\":1.000,\"unavailableSeconds\":0.000"),
            std::string::npos);
  EXPECT_NE(json.find("\"availabilityPercent\":100.000"), std::string::npos);
}

TEST(LogFiles, NamesAndTimes) {
  const auto csv = ParseLogFileName("quadctl-10.0.0.7-2026-12-08.csv");
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->unit, "10.0.0.7");
  EXPECT_EQ(csv->date, "2026-12-08");
  EXPECT_TRUE(ParseLogFileName("quadctl-10.0.0.7-2026-12-08-events.jsonl")->events);
  // Names without a unit or with month 13 are rejected. ParseUtcTime takes a bare date or minutes
  // without seconds, and rejects a leap day in a non-leap year and any offset other than Z.
  EXPECT_FALSE(ParseLogFileName("quadctl-2026-12-08.csv"));
  EXPECT_FALSE(ParseLogFileName("quadctl-10.0.0.7-2026-13-08.csv"));
  EXPECT_EQ(ParseUtcTime("2026-12-07"), kDec7);
  EXPECT_EQ(ParseUtcTime("2026-12-07T23:59:59.999Z"), kDec7 + 86399999);
  EXPECT_EQ(ParseUtcTime("2024-02-29T00:00"), 1'709'164'800'000);
  EXPECT_FALSE(ParseUtcTime("2026-02-29"));
  EXPECT_FALSE(ParseUtcTime("2026-12-07T10:00:00+01:00"));
  // To the nearest second, as `monitor` shows the same spell.
  EXPECT_EQ(DurationText(((12 * 24 + 3) * 3600 + 4 * 60 + 5) * 1000LL + 999), "12d 03:04:06");
  EXPECT_EQ(DurationText(((12 * 24 + 3) * 3600 + 4 * 60 + 5) * 1000LL + 499), "12d 03:04:05");
  EXPECT_EQ(DurationText(10000), "00:00:10");
  EXPECT_EQ(DurationText(19999), "00:00:20");
  EXPECT_EQ(DurationText(86399600), "1d 00:00:00");
}

}  // namespace
}  // namespace quadctl::monitoring
