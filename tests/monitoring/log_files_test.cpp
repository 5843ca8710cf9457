/*
 * Tests the daily log writers. CsvLog appends measurement rows and EventLog appends event JSON
 * lines to a folder, each to a file for one unit and the UTC day of the row's own time. Write
 * returns an empty optional on success and a WriteError naming the path and the reason otherwise,
 * which is why success is checked with EXPECT_FALSE. The DailyLogFiles fixture gives each test its
 * own temporary folder, cleared before and after. Expected contents are built from CsvHeader,
 * CsvLine and EventJsonLine, so the tests check which file gets what and in which order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "monitoring/csv_log.h"
#include "monitoring/event_log.h"

namespace quadctl::monitoring {
namespace {

constexpr std::int64_t kDay = 86400000;
// One second later, kLastSecond + 1000, is the first moment of the next UTC day, so rows one
// second apart land in two files.
constexpr std::int64_t kLastSecond = 1796774399000;  // 2026-12-08T23:59:59.000Z

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The outcome is a communication error, so a row holds only time, unit and demodulator; the
// demodulator number tells the rows apart in the files.
LogRow Row(std::int64_t timeMs, int demod) {
  LogRow row;
  row.timeMs = timeMs;
  row.unit = "127.0.0.2";
  row.demod = demod;
  row.outcome = link::OutcomeKind::CommunicationError;
  return row;
}

struct DailyLogFiles : ::testing::Test {
  // The folder is named after the running test so that tests never share files.
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("quadctl_logs_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                        .string();
  void SetUp() override { std::filesystem::remove_all(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DailyLogFiles, ANewFileEachUtcDayAndRowsInArrivalOrderWhenTheClockStepsBack) {
  CsvLog log(dir + "/Logs", "127.0.0.2");
  EXPECT_FALSE(log.Write(Row(kLastSecond, 1)));
  EXPECT_FALSE(log.Write(Row(kLastSecond + 1000, 1)));  // 00:00:00 of the next day
  EXPECT_EQ(log.path(), dir + "/Logs/quadctl-127.0.0.2-2026-12-09.csv");
  // A row whose time falls back into the earlier day goes to that day's file, after the rows
  // already there.
  EXPECT_FALSE(log.Write(Row(kLastSecond - 500, 2)));  // the clock stepped back over midnight
  EXPECT_FALSE(log.Write(Row(kLastSecond - 400, 3)));
  log.Close();

  const std::string first = Read(dir + "/Logs/quadctl-127.0.0.2-2026-12-08.csv");
  EXPECT_EQ(first, CsvHeader() + CsvLine(Row(kLastSecond, 1)) + CsvLine(Row(kLastSecond - 500, 2)) +
                       CsvLine(Row(kLastSecond - 400, 3)));
  EXPECT_EQ(Read(dir + "/Logs/quadctl-127.0.0.2-2026-12-09.csv"),
            CsvHeader() + CsvLine(Row(kLastSecond + 1000, 1)));

  // A later run of the same day appends without a second header.
  CsvLog again(dir + "/Logs", "127.0.0.2");
  EXPECT_FALSE(again.Write(Row(kLastSecond + kDay, 4)));
  EXPECT_FALSE(again.Write(Row(kLastSecond + 2000, 4)));
  EXPECT_EQ(Read(again.path()), CsvHeader() + CsvLine(Row(kLastSecond + 1000, 1)) +
                                    CsvLine(Row(kLastSecond + kDay, 4)) +
                                    CsvLine(Row(kLastSecond + 2000, 4)));
}

TEST_F(DailyLogFiles, ALineCutByACrashIsEndedBeforeTheNextRunsFirstRow) {
  // The first 30 characters of a row, with no line end, stand for a row cut off by a crash.
  const std::string cut = CsvLine(Row(kLastSecond, 1)).substr(0, 30);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/quadctl-127.0.0.2-2026-12-08.csv") << CsvHeader() << cut;
  CsvLog log(dir, "127.0.0.2");
  EXPECT_FALSE(log.Write(Row(kLastSecond + 500, 2)));
  EXPECT_FALSE(log.Write(Row(kLastSecond + 600, 3)));
  // The writer ends the cut text with a line end before its first row, so the fragment stays a
  // line of its own.
  EXPECT_EQ(Read(log.path()), CsvHeader() + cut + "\n" + CsvLine(Row(kLastSecond + 500, 2)) +
                                  CsvLine(Row(kLastSecond + 600, 3)));

  const std::string cutEvent = "{\"time\":\"2026-12-08T23:5";
  std::ofstream(dir + "/quadctl-127.0.0.2-2026-12-08-events.jsonl") << cutEvent;
  Event e;
  e.timeMs = kLastSecond;
  e.unit = "127.0.0.2";
  e.event = "reset";
  EventLog events(dir, "127.0.0.2");
  EXPECT_FALSE(events.Write(e));
  // The events file gets the same treatment: the fragment is ended before the new JSON line.
  EXPECT_EQ(Read(events.path()), cutEvent + "\n" + EventJsonLine(e));
}

TEST(CsvHeader, NamesEveryColumnInTheOrderOfTheRows) {
  EXPECT_EQ(CsvHeader(),
            "time,unit,demod,outcome,present,powered,tps_decoder_lock,time_recovery_lock,"
            "frequency_recovery_lock,demodulation_good,locked,snr_db,ber_viterbi,ber_reed_solomon,"
            "rs_count,digital_gain_db,frequency_error_hz,time_error_ppm,constellation,code_rate_hp,"
            "code_rate_lp,guard_interval,transmission_mode,hierarchy,frequency_khz,mer_db,"
            "evm_percent\n");
}

TEST_F(DailyLogFiles, AFolderThatCannotBeMadeIsNamedWithItsReasonAndRetried) {
  std::filesystem::create_directories(dir);
  // A plain file at the folder's path makes creating the folder fail.
  std::ofstream(dir + "/Logs") << "a file where the folder should be";
  CsvLog log(dir + "/Logs", "127.0.0.2");
  const std::optional<WriteError> error = log.Write(Row(kLastSecond, 1));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->path, dir + "/Logs");
  EXPECT_FALSE(error->reason.empty());
  // rfind with position 0 matches only at the start, so this checks that the text begins with the
  // path.
  EXPECT_EQ(error->Text().rfind("cannot write " + dir + "/Logs: ", 0), 0u) << error->Text();

  // Once the folder can be made, the next row is written.
  std::filesystem::remove(dir + "/Logs");
  // The failed write leaves no lasting state; the next write makes the folder and the file with
  // its header.
  EXPECT_FALSE(log.Write(Row(kLastSecond + 1000, 2)));
  EXPECT_EQ(Read(log.path()), CsvHeader() + CsvLine(Row(kLastSecond + 1000, 2)));
}

TEST_F(DailyLogFiles, EventsAreJsonLinesBesideTheMeasurementLog) {
  Event e;
  e.timeMs = kLastSecond + 250;
  e.unit = "127.0.0.2";
  e.demod = 2;
  e.event = "tps_changed";
  e.fields = {{"old", "{\"constellation\":\"16QAM\"}"}, {"new", "{\"constellation\":\"64QAM\"}"}};
  // The time is UTC with milliseconds, and each field value is inserted unquoted after the event
  // name, so it must already be valid JSON.
  EXPECT_EQ(EventJsonLine(e),
            "{\"time\":\"2026-12-08T23:59:59.250Z\",\"unit\":\"127.0.0.2\",\"demod\":2,"
            "\"event\":\"tps_changed\",\"old\":{\"constellation\":\"16QAM\"},"
            "\"new\":{\"constellation\":\"64QAM\"}}\n");
  EventLog log(dir, "127.0.0.2");
  EXPECT_FALSE(log.Write(e));
  EXPECT_EQ(log.path(), dir + "/quadctl-127.0.0.2-2026-12-08-events.jsonl");
  EXPECT_EQ(Read(log.path()), EventJsonLine(e));
}

}  // namespace
}  // namespace quadctl::monitoring
