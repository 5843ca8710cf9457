// quadctl-cli against unitsim on 127.0.0.2 over real sockets, in real (bounded) time.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e_support.h"

namespace quadctl::link::e2e {
namespace {

// The time limit for each quadctl-cli process. When it runs out, RunProcess kills the process and
// reports exit status -1.
constexpr int kLimitMs = 20000;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The seconds of the first line of unitsim's log that received `command`.
std::optional<double> ReceivedAt(const std::string& log, const std::string& command) {
  std::smatch m;
  // Matches "<seconds> RX <word> <number> <command> " and returns the first such line. `command`
  // goes into the pattern unescaped, so it must not contain regex metacharacters.
  if (!std::regex_search(log, m, std::regex("(\\d+\\.\\d+) RX \\S+ \\d+ " + command + " "))) {
    return std::nullopt;
  }
  return std::stod(m[1]);
}

// Waits (at most 5 s) until `path` holds `part`.
bool AwaitText(const std::string& path, const std::string& part) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    // The file is read again in full on each 5 ms poll, so text appended while the process runs is
    // seen.
    if (Has(ReadFile(path), part)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The number of lines of `text`, each of them parsed on its own as one JSON object by python3.
int JsonLines(const std::string& text, const std::string& dir) {
  const std::string path = dir + "/lines.json";
  std::ofstream(path) << text;
  const std::string check =
      "python3 -c 'import json, sys\n"
      "for line in open(sys.argv[1]): assert isinstance(json.loads(line), dict), line' " +
      path;
  // The python check fails, and std::system returns nonzero, as soon as any line is not a JSON
  // object. The returned count is the number of newlines, so a last line without a newline is
  // checked but not counted.
  EXPECT_EQ(std::system(check.c_str()), 0) << text;
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Two ports are picked per case, one for commands and one for the stream. `dir` stays empty until
// the first Cli call or until a case makes its own AppDir, so a case that changes `settings`
// before calling Cli gets them written.
struct EndToEnd : ::testing::Test {
  int port = FreeUdpPort();
  int tsPort = FreeUdpPort();
  Settings settings = LoopbackSettings("127.0.0.2", port, tsPort);
  std::string dir;

  ProcessResult Cli(std::vector<std::string> args, const std::vector<std::string>& simArgs = {},
                    const std::function<void(int pid)>& whileRunning = {}) {
    if (dir.empty())
      dir = MakeAppDir(::testing::UnitTest::GetInstance()->current_test_info()->name(), settings);
    // Each Cli call starts its own simulator, logging into the AppDir, and stops it when the call
    // returns. Two calls in one case therefore talk to two separate simulators.
    UnitSim sim(port, simArgs, dir + "/unitsim.log");
    EXPECT_TRUE(sim.ready());
    args.insert(args.begin(), BinDir() + "/quadctl-cli");
    return RunProcess(args, dir, kLimitMs, whileRunning);
  }
  void TearDown() override {
    // The AppDir of a failed case is kept, with run.out, run.err and the simulator log, so it can
    // be inspected.
    if (!dir.empty() && !HasFailure()) std::filesystem::remove_all(dir);
  }
};

TEST_F(EndToEnd, QueryIdentifiesTheUnit) {
  const ProcessResult r = Cli({"query"});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "status: Query Command to 127.0.0.2\n"));
  EXPECT_TRUE(Has(r.out, "type: Type: NQ-7316  FTA\n"));
  EXPECT_TRUE(Has(r.out, "name: Name: E2E unit\n"));
  EXPECT_TRUE(Has(r.out, "controller: NQ-Net Controller:  2.05\n"));
  EXPECT_TRUE(Has(r.out, "output: Out 1\n"));
}

TEST_F(EndToEnd, ReadReportsAllFourDemodulators) {
  const ProcessResult text = Cli({"read"});
  EXPECT_EQ(text.exitStatus, 0) << text.out << text.err;
  for (int d = 1; d <= 4; ++d) EXPECT_TRUE(Has(text.out, "demodulator " + std::to_string(d)));
  EXPECT_TRUE(Has(text.out, "  lock: Locked-TPS\n"));

  // With demodulator 3 absent the mask is 11, binary 1011, whose third-lowest bit is clear.
  // `--count 2` gives two objects, numbered by their "read" key.
  const ProcessResult json = Cli({"read", "--json", "--count", "2"}, {"--absent", "3"});
  EXPECT_EQ(json.exitStatus, 0) << json.err;
  EXPECT_TRUE(Has(json.out, "{\"read\":1,\"ok\":true"));
  EXPECT_TRUE(Has(json.out, "{\"read\":2,\"ok\":true"));
  EXPECT_TRUE(Has(json.out, "\"presenceMask\":11"));
  EXPECT_TRUE(Has(json.out, "\"memo\":[\"\",\" Error !\",\"\",\" OFDM Demodulator-3 \""));
}

TEST_F(EndToEnd, ProgrammedSlotIsReadBackIntoSlotZero) {
  ChannelSlot& slot = settings.records[0].slots[3];
  slot.Frequency = 47;
  slot.RasterSteps = 24;
  slot.Constellation = 1;
  slot.Hierarchy = 2;
  slot.ChannelName = "E2E channel";
  const ProcessResult r =
      Cli({"query", "program", "--demod", "1", "--slot", "3", "read", "--json"});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.err, "programmed: demodulator 1\n"));
  EXPECT_TRUE(
      Has(r.out, "\"programmed\":{\"frequencyKhz\":474000,\"frequency\":47,\"rasterSteps\":24"));
  EXPECT_TRUE(Has(r.out, "\"constellation\":1,\"pulseKiller\":1,\"hierarchy\":2"));
  EXPECT_TRUE(Has(r.out, "\"channelName\":\"E2E channel"));
}

TEST_F(EndToEnd, CaptureGathersAndDecodesSamples) {
  const std::string png = std::filesystem::temp_directory_path() / "quadctl_e2e_capture.png";
  const ProcessResult r = Cli({"capture", "--demod", "2", "--png", png});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("captured: (\\d+) bytes\npoints: (\\d+)")));
  // The captured bytes must be at least 32768, at least one point must be decoded, and the picture
  // must be more than 1000 bytes.
  EXPECT_GE(std::stoul(m[1]), 32768u);
  EXPECT_GT(std::stoul(m[2]), 0u);
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  std::filesystem::remove(png);
}

TEST_F(EndToEnd, FaultsGiveTheirTexts) {
  // Each simulator fault flag maps to the status text quadctl-cli shows for it, and in every case
  // the exit status is 1.
  const ProcessResult dropped = Cli({"query"}, {"--drop", "query"});
  EXPECT_EQ(dropped.exitStatus, 1);
  EXPECT_TRUE(Has(dropped.out, "status: Device not found !\n"));

  const ProcessResult tag = Cli({"read"}, {"--wrong-tag"});
  EXPECT_EQ(tag.exitStatus, 1);
  EXPECT_TRUE(Has(tag.out, "status: Unknown Message !\n"));

  const ProcessResult load = Cli({"program", "--demod", "2"}, {"--no-load-ack"});
  EXPECT_EQ(load.exitStatus, 1);
  EXPECT_TRUE(Has(load.out, "status: Device not found !\n"));

  const ProcessResult header = Cli({"query"}, {"--wrong-header", "query"});
  EXPECT_EQ(header.exitStatus, 1);
  EXPECT_TRUE(Has(header.out, "type: Unknown Message !\n"));
}

TEST_F(EndToEnd, NobodyListeningIsNotAnsweredByOurOwnCommands) {
  // No simulator is started for this address, so any answer could only come from the tool's own
  // datagrams.
  settings = LoopbackSettings("127.0.0.77", port, tsPort);
  dir = MakeAppDir("nobody", settings);
  const ProcessResult query = RunProcess({BinDir() + "/quadctl-cli", "query"}, dir, kLimitMs);
  EXPECT_EQ(query.exitStatus, 1);
  EXPECT_TRUE(Has(query.out, "status: Device not found !\n")) << query.out;
  const ProcessResult program =
      RunProcess({BinDir() + "/quadctl-cli", "program", "--demod", "1,3"}, dir, kLimitMs);
  EXPECT_EQ(program.exitStatus, 1);
  EXPECT_TRUE(Has(program.out, "status: Device not foud !\n")) << program.out;
}

TEST_F(EndToEnd, JsonObjectForEveryCommand) {
  // Without a runtime folder the toolkit would warn on standard error.
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string png = std::filesystem::temp_directory_path() / "quadctl_e2e_json.png";
  // One `--json` ahead of all four commands makes each of them print one JSON object on its own
  // line.
  const ProcessResult r = Cli({"--json", "query", "read", "--demod", "2", "program", "--demod", "1",
                               "capture", "--demod", "1", "--png", png});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_EQ(JsonLines(r.out, dir), 4) << r.out;
  // The four objects must come in command order. The read for demodulator 2 carries window
  // statistics with one sample, and the capture reports at least five digits of bytes and a
  // picture.
  const std::regex order(
      "\"command\":\"query\".*\n.*\"command\":\"read\".*\"berStatistics\":\\{\"demod\":2,"
      "\"sampleNumber\":1.*\n.*\"command\":\"program\".*\"commandsSent\".*\n"
      ".*\"command\":\"capture\",\"outcome\":\"ok\".*\"bytes\":\\d{5,}.*\"png\":.*\n");
  EXPECT_TRUE(std::regex_search(r.out, order)) << r.out;
  // Standard error holds only what the commands said (no warnings of the toolkit).
  EXPECT_EQ(r.err, "programmed: demodulator 1\n");
  std::filesystem::remove(png);

  // A second run in the same AppDir with its own simulator: two reads a second apart give exactly
  // two JSON lines.
  const ProcessResult reads = Cli({"read", "--json", "--count", "2", "--interval", "1"});
  EXPECT_EQ(reads.exitStatus, 0) << reads.err;
  EXPECT_EQ(JsonLines(reads.out, dir), 2);
}

TEST_F(EndToEnd, CaptureWithoutSamplesFailsAndWritesNoPicture) {
  // A stream port of 0 is expected to yield a capture with no samples. Because `dir` is still
  // empty, the next Cli call writes these settings.
  settings = LoopbackSettings("127.0.0.2", port, 0);
  const std::string png = std::filesystem::temp_directory_path() / "quadctl_e2e_no_samples.png";
  std::filesystem::remove(png);
  const ProcessResult text = Cli({"capture", "--demod", "1", "--png", png});
  EXPECT_EQ(text.exitStatus, 1) << text.out << text.err;
  EXPECT_TRUE(Has(text.out, "captured: 0 bytes\n")) << text.out;
  EXPECT_FALSE(std::filesystem::exists(png));
  const ProcessResult json = Cli({"--json", "capture", "--demod", "1"});
  EXPECT_EQ(json.exitStatus, 1);
  EXPECT_TRUE(Has(json.out, "\"ok\":false,\"command\":\"capture\",\"outcome\":\"no_samples\""))
      << json.out;
}

TEST_F(EndToEnd, LoopbackGuardSaysWhichAddressItRefused) {
  // 0.0.0.0 is outside 127.0.0.0/8 but still this machine, should the guard ever let it pass.
  settings = LoopbackSettings("0.0.0.0", port, tsPort);
  dir = MakeAppDir("guard", settings);
  const ProcessResult r = RunProcess({BinDir() + "/quadctl-cli", "query"}, dir, kLimitMs);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_TRUE(Has(r.err, "loopback guard (QUADCTL_LOOPBACK_ONLY=1) refused 0.0.0.0")) << r.err;
}

TEST_F(EndToEnd, SigintDuringACaptureStopsTheStreamFirst) {
  // One sample datagram a second: the capture would wait for its whole reception time.
  const ProcessResult r = Cli({"capture", "--demod", "3"}, {"--burst", "1"}, [this](int pid) {
    EXPECT_TRUE(AwaitText(dir + "/unitsim.log", " send-ts "));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, SIGINT);
  });
  // 130 is 128 plus SIGINT's number, 2, the shell's convention for a program that ends on that
  // signal. WaitFor only sees it when the program exits with that code itself.
  EXPECT_EQ(r.exitStatus, 130) << r.out << r.err;
  const std::string log = ReadFile(dir + "/unitsim.log");
  // Both times come from the simulator's receive lines, so their difference measures how quickly
  // the stream was stopped after the signal.
  const std::optional<double> started = ReceivedAt(log, "send-ts");
  const std::optional<double> stopped = ReceivedAt(log, "stop-ts");
  ASSERT_TRUE(started && stopped) << log;
  // Stopped on the signal, well before the reception's own two-second limit.
  EXPECT_LT(*stopped - *started, 1.5) << log;
}

TEST_F(EndToEnd, SigtermBetweenReadsEndsAtOnce) {
  const ProcessResult r = Cli({"read", "--count", "20", "--interval", "3"}, {}, [this](int pid) {
    // Waiting until the first read has printed demodulator 4 puts the signal in the 3 s gap
    // between reads.
    EXPECT_TRUE(AwaitText(dir + "/run.out", "demodulator 4"));
    ::kill(pid, SIGTERM);
  });
  // 143 is 128 plus SIGTERM's number, 15. Getting it well within kLimitMs shows the run did not
  // wait out its remaining 19 reads.
  EXPECT_EQ(r.exitStatus, 143) << r.out << r.err;
}

TEST_F(EndToEnd, UsageAndSettingsErrors) {
  const std::string empty = std::filesystem::temp_directory_path() / "quadctl_e2e_empty";
  std::filesystem::create_directories(empty);
  // The empty folder has no settings file. Both that and an unknown command give exit status 2,
  // while help gives 0.
  EXPECT_EQ(RunProcess({BinDir() + "/quadctl-cli", "query"}, empty, kLimitMs).exitStatus, 2);
  EXPECT_EQ(RunProcess({BinDir() + "/quadctl-cli", "frobnicate"}, empty, kLimitMs).exitStatus, 2);
  const ProcessResult help = RunProcess({BinDir() + "/quadctl-cli", "--help"}, empty, kLimitMs);
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(Has(help.out, "capture --demod D"));
  std::filesystem::remove_all(empty);
}

// From report --json and the event logs of `logs`, as python3 reads them: each demodulator's
// unavailable seconds, then demodulator 2's lock events in file order.
std::string ReportFigures(const std::string& reportJson, const std::string& logs) {
  // Python writes the four unavailable-seconds figures on one line and then one line per
  // demodulator 2 lock event, found by sorted file name, into figures.txt.
  std::ofstream(logs + "/report.json") << reportJson;
  const std::string script =
      "python3 -c 'import glob, json, sys\n"
      "units = json.load(open(sys.argv[1] + \"/report.json\"))[\"units\"]\n"
      "assert len(units) == 1, units\n"
      "print(*[d[\"unavailableSeconds\"] for d in units[0][\"demods\"]])\n"
      "for f in sorted(glob.glob(sys.argv[1] + \"/*-events.jsonl\")):\n"
      "  for e in map(json.loads, open(f)):\n"
      "    if e[\"demod\"] == 2 and e[\"event\"].startswith(\"lock_\"): print(e[\"event\"])' " +
      logs + " > " + logs + "/figures.txt";
  EXPECT_EQ(std::system(script.c_str()), 0) << reportJson;
  return ReadFile(logs + "/figures.txt");
}

TEST_F(EndToEnd, TenSecondsWithoutLockAreTenUnavailableSecondsAndALockLossPair) {
  dir = MakeAppDir("UnlockedForTenSeconds", settings);
  const std::string logs = dir + "/Logs";
  // The simulator flag keeps demodulator 2 unlocked for the ten seconds the case's name states.
  // The monitor runs for 30 s under a 45 s process limit.
  UnitSim sim(port, {"--at", "8-18:unlock=2"}, dir + "/unitsim.log");
  ASSERT_TRUE(sim.ready());
  const std::string cli = BinDir() + "/quadctl-cli";
  const ProcessResult monitor =
      RunProcess({cli, "monitor", "--duration", "30s", "--log-dir", logs}, dir, 45000);
  EXPECT_EQ(monitor.exitStatus, 0) << monitor.out << monitor.err;
  const ProcessResult report =
      RunProcess({cli, "report", "--log-dir", logs, "--json"}, dir, kLimitMs);
  ASSERT_EQ(report.exitStatus, 0) << report.out << report.err;

  std::istringstream figures(ReportFigures(report.out, logs));
  double unavailable[4] = {-1, -1, -1, -1};
  // The figures are read in demodulator order, so index 1 is demodulator 2. It is allowed 2 s
  // either way because sampling happens in real time.
  for (double& seconds : unavailable) figures >> seconds;
  EXPECT_NEAR(unavailable[1], 10.0, 2.0) << report.out;
  EXPECT_EQ(unavailable[0] + unavailable[2] + unavailable[3], 0.0) << report.out;
  std::string first, second, more;
  figures >> first >> second >> more;
  // `more` is joined without a space, so any third lock event makes the string differ, and exactly
  // one loss and one regain pass.
  EXPECT_EQ(first + " " + second + more, "lock_lost lock_regained") << report.out;
}

}  // namespace
}  // namespace quadctl::link::e2e
