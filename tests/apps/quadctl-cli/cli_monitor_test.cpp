// quadctl-cli monitor's captures and summary, with hooks standing in for the unit, the clocks and
// the loop.
#include "apps/quadctl-cli/cli_monitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quadctl::link {
namespace {

// A fixed UTC start makes the log file names predictable.
constexpr std::int64_t kStartUtcMs = 1796723881250;  // 2026-12-08T09:58:01.250Z

// Demodulator 2 receives 16QAM with its TPS locked; the others are locked without TPS.
Outcome Read() {
  Outcome o;
  o.cycle = CycleKind::Read;
  o.read.emplace();
  for (int d = 1; d <= 4; ++d) {
    DemodStatus& s = o.read->demods[static_cast<std::size_t>(d - 1)];
    s.demodulator = d;
    s.present = s.powered = true;
    // Only demodulator 2 gets a different flag value; all four report constellation 1.
    s.lockFlags = d == 2 ? 0x0F : 0x0E;
    s.tps.constellation = 1;
  }
  return o;
}

// `rounds` times the 16 ideal 16QAM points, each one sample unit off in x.
Outcome Capture(int rounds) {
  // One round is 16 points, which the monitor reports as too few; 40 rounds give 640.
  Outcome o;
  o.cycle = CycleKind::Capture;
  o.capture.emplace();
  for (int r = 0; r < rounds; ++r) {
    for (int x : {-81, -27, 27, 81}) {
      for (int y : {-81, -27, 27, 81}) o.capture->decoded.samples.push_back({x + 1, y});
    }
  }
  return o;
}

// A file that is missing gives no lines.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(MonitorCaptures, EachCaptureIntervalTheChosenDemodulatorsGetTheirFiguresOnTheirRows) {
  const std::string dir = (std::filesystem::temp_directory_path() / "quadctl_monitor_mer").string();
  std::filesystem::remove_all(dir);
  CliCommand c;
  c.kind = CliCommandKind::Monitor;
  c.durationSeconds = 5;
  c.logDir = dir;
  c.captureDemods = {2, 4};
  c.captureIntervalSeconds = 2;
  // The pause hook moves the fake clock forward, and both clock hooks read from it, so the run
  // never waits in real time.
  std::int64_t elapsed = 0;
  std::vector<int> captured;
  const MonitorHooks hooks{.read = [] { return std::optional<Outcome>(Read()); },
                           // Demodulator 4's captures are too short to measure.
                           .capture =
                               [&](int demod) {
                                 captured.push_back(demod);
                                 return std::optional<Outcome>(Capture(demod == 2 ? 40 : 1));
                               },
                           .pause = [&](std::int64_t ms) { elapsed += ms; },
                           .interrupted = [] { return false; },
                           .utcNowMs = [&] { return kStartUtcMs + elapsed; },
                           .elapsedMs = [&] { return elapsed; }};
  std::ostringstream text, json, err;
  RunMonitor(c, "127.0.0.2", hooks, text, json, err);

  // Reads at 0 ... 4 s; captures after those at 0, 2 and 4 s.
  EXPECT_EQ(captured, (std::vector<int>{2, 4, 2, 4, 2, 4}));
  const std::vector<std::string> lines = Lines(dir + "/quadctl-127.0.0.2-2026-12-08.csv");
  // One header row, then one row for each demodulator in each of the five reads: 1 + 5 × 4 = 21.
  ASSERT_EQ(lines.size(), 1u + 5 * 4);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t read = (i - 1) / 4;
    const int demod = static_cast<int>((i - 1) % 4) + 1;
    // Against the received 16QAM: one unit off on points of 7290 mean energy, 10 log 7290 dB.
    const bool figures = demod == 2 && read % 2 == 0;
    // The other rows keep both figure columns empty: demodulator 4's capture is too short, and
    // demodulators 1 and 3 are not captured.
    EXPECT_TRUE(lines[i].ends_with(figures ? ",38.6,0.9" : ",,")) << lines[i];
  }
  // The error names the demodulator and how many points it had.
  EXPECT_NE(err.str().find("capture of demodulator 4: MER/EVM: too few points (16)"),
            std::string::npos)
      << err.str();
  std::filesystem::remove_all(dir);
}

struct MonitorSummary : ::testing::Test {
  // Each test gets its own folder named after the test, and SetUp and TearDown empty it, so tests
  // never see each other's logs.
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("quadctl_monitor_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                        .string();
  std::ostringstream text, json, err;

  void SetUp() override { std::filesystem::remove_all(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Three one-second reads giving `outcomes` in turn, with or without --json.
  void Run(std::vector<OutcomeKind> outcomes, bool asJson, std::int64_t startUtcMs = kStartUtcMs) {
    CliCommand c;
    c.kind = CliCommandKind::Monitor;
    c.durationSeconds = 3;
    c.logDir = dir;
    c.json = asJson;
    std::int64_t elapsed = 0;
    std::size_t next = 0;
    const MonitorHooks hooks{.read =
                                 [&] {
                                   Outcome o = Read();
                                   o.kind = outcomes.at(next++);
                                   if (o.kind != OutcomeKind::Ok) o.read.reset();
                                   return std::optional<Outcome>(o);
                                 },
                             .capture = {},
                             .pause = [&](std::int64_t ms) { elapsed += ms; },
                             .interrupted = [] { return false; },
                             .utcNowMs = [&] { return startUtcMs + elapsed; },
                             .elapsedMs = [&] { return elapsed; }};
    RunMonitor(c, "127.0.0.2", hooks, text, json, err);
  }
};

TEST_F(MonitorSummary, NamesOnlyTheLogsItWrote) {
  // Steady readings give no event, so no event log is written.
  Run({OutcomeKind::Ok, OutcomeKind::Ok, OutcomeKind::Ok}, false);
  // The summary names the measurement log it wrote.
  EXPECT_NE(text.str().find("measurement log: " + dir + "/quadctl-127.0.0.2-2026-12-08.csv\n"),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("event log: none (no events)\n"), std::string::npos) << text.str();
  EXPECT_FALSE(std::filesystem::exists(dir + "/quadctl-127.0.0.2-2026-12-08-events.jsonl"));
}

TEST_F(MonitorSummary, JsonEndsWithTheRunsObjectAfterTheEventLogsOwnLines) {
  // The failed read in the middle produces events, so this run writes an event log.
  Run({OutcomeKind::Ok, OutcomeKind::NoAnswer, OutcomeKind::Ok}, true);
  const std::string events = dir + "/quadctl-127.0.0.2-2026-12-08-events.jsonl";
  std::vector<std::string> lines;
  std::istringstream in(json.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The events as the event log has them, then the run's own object.
  ASSERT_EQ(lines.size(), 3u) << json.str();
  // The two event lines on the JSON stream are exactly the lines of the event log.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), Lines(events));
  // rfind at position 0 checks that the line starts with this text. ok is false and failedReads is
  // 1 because of the one failed read.
  EXPECT_EQ(lines[2].rfind("{\"ok\":false,\"command\":\"monitor\",\"outcome\":\"no_answer\","
                           "\"unit\":\"127.0.0.2\",\"intervalSeconds\":1,\"reads\":3,"
                           "\"failedReads\":1,\"demods\":[{\"demod\":1,",
                           0),
            0u)
      << lines[2];
  // The object ends with the event log's name, the list of event logs and notWritten.
  EXPECT_TRUE(lines[2].ends_with("\"eventLog\":\"" + events + "\",\"eventLogs\":[\"" + events +
                                 "\"],\"notWritten\":null}"))
      << lines[2];
}

TEST_F(MonitorSummary, ARunAcrossMidnightNamesBothDaysLogs) {
  // Reads at 23:59:58.5, 23:59:59.5 and 00:00:00.5 UTC.
  Run({OutcomeKind::Ok, OutcomeKind::Ok, OutcomeKind::Ok}, true, 1796774398500);
  const std::string first = dir + "/quadctl-127.0.0.2-2026-12-08.csv";
  const std::string second = dir + "/quadctl-127.0.0.2-2026-12-09.csv";
  // Each day's file gets its own header row: the first holds two reads × 4 rows, the second holds
  // one read.
  EXPECT_EQ(Lines(first).size(), 1u + 2 * 4);
  EXPECT_EQ(Lines(second).size(), 1u + 4);
  EXPECT_NE(text.str().find("measurement log: " + first + "\nmeasurement log: " + second + "\n"),
            std::string::npos)
      << text.str();
  // measurementLog names the last file, and measurementLogs lists both in order.
  EXPECT_NE(json.str().find("\"measurementLog\":\"" + second + "\",\"measurementLogs\":[\"" +
                            first + "\",\"" + second + "\"]"),
            std::string::npos)
      << json.str();
}

}  // namespace
}  // namespace quadctl::link
