// quadctl-cli monitor against unitsim on 127.0.0.2: the logs it leaves and how it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "e2e_support.h"

namespace quadctl::link::e2e {
namespace {

// Upper bound on each quadctl-cli run given to RunProcess; a 3 s monitor run, or one that waits up
// to 5 s before being sent SIGINT, fits well inside it.
constexpr int kLimitMs = 20000;

// Splits text at newlines. A trailing newline adds no empty element, so the count equals the rows
// written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets its own free UDP ports and an app directory named after the test, with settings
// aimed at the simulator on 127.0.0.2.
struct MonitorEndToEnd : ::testing::Test {
  int port = FreeUdpPort();
  Settings settings = LoopbackSettings("127.0.0.2", port, FreeUdpPort());
  std::string dir =
      MakeAppDir(::testing::UnitTest::GetInstance()->current_test_info()->name(), settings);

  // Starts unitsim only for this one monitor run, since the sim object ends when Monitor returns.
  // Extra args follow "monitor", and whileRunning is handed the child's pid.
  ProcessResult Monitor(const std::vector<std::string>& args,
                        const std::function<void(int pid)>& whileRunning = {}) {
    UnitSim sim(port, {}, dir + "/unitsim.log");
    EXPECT_TRUE(sim.ready());
    std::vector<std::string> argv = {BinDir() + "/quadctl-cli", "monitor"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, dir, kLimitMs, whileRunning);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }
};

TEST_F(MonitorEndToEnd, ForADurationWritesFourRowsPerReadAndSumsUp) {
  const ProcessResult r = Monitor({"--duration", "3s"});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  // A run across midnight UTC writes the rows into two days' files.
  const std::vector<std::string> csvs = CsvLogs(dir + "/Logs");
  ASSERT_FALSE(csvs.empty()) << r.out << r.err;
  for (const std::string& csv : csvs) {
    EXPECT_NE(csv.find("quadctl-127.0.0.2-"), std::string::npos);
    EXPECT_NE(r.out.find("measurement log: " + csv + "\n"), std::string::npos) << r.out;
  }
  const std::string log = CsvLogText(dir + "/Logs");
  const std::vector<std::string> lines = Lines(log);
  // Needs at least the header plus two complete reads of four demodulators each.
  ASSERT_GE(lines.size(), 1u + 4 * 2);
  EXPECT_EQ(lines[0].rfind("time,unit,demod,outcome,present,", 0), 0u);
  // Rows after the header come in whole groups of four, one per demodulator.
  EXPECT_EQ((lines.size() - 1) % 4, 0u) << log;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // 26 commas means 27 columns in every data row.
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 26) << lines[i];
    // Row i belongs to demodulator (i-1)%4+1: rows 1 to 4 are demodulators 1 to 4, and row 5 is
    // demodulator 1 again. Each must show outcome ok followed by 1,1.
    EXPECT_NE(lines[i].find(",127.0.0.2," + std::to_string((i - 1) % 4 + 1) + ",ok,1,1,"),
              std::string::npos)
        << lines[i];
  }
  EXPECT_NE(r.out.find("availability"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n1      00:00:0"), std::string::npos) << "as `report` shows it\n" << r.out;
}

TEST_F(MonitorEndToEnd, SigintEndsItCleanlyWithTheSummaryAndStatusZero) {
  // Without --duration the run ends only by the signal. The lambda polls every 20 ms, for at most
  // 5 s, until a CSV appears in the chosen log dir, so SIGINT arrives after logging has begun.
  const ProcessResult r = Monitor({"--log-dir", dir + "/elsewhere"}, [this](int pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CsvLogs(dir + "/elsewhere").empty() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGINT);
  });
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("monitoring of 127.0.0.2 ended after "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("availability"), std::string::npos) << r.out;
  // The file is closed with whole reads only.
  const std::size_t lines = Lines(CsvLogText(dir + "/elsewhere")).size();
  // 5 lines is the header plus one whole read of four rows.
  EXPECT_GE(lines, 5u);
  EXPECT_EQ((lines - 1) % 4, 0u);
}

}  // namespace
}  // namespace quadctl::link::e2e
