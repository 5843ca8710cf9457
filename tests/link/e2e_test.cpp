// quadctl-cli against unitsim on 127.0.0.2 over real sockets, in real (bounded) time.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "e2e_support.h"

namespace quadctl::link::e2e {
namespace {

// Each CLI run is bounded by this many milliseconds before RunProcess gives up on it.
constexpr int kLimitMs = 20000;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct EndToEnd : ::testing::Test {
  // Both ports are chosen afresh for each test. `port` is given to unitsim, and `tsPort` is
  // written only into the settings.
  int port = FreeUdpPort();
  int tsPort = FreeUdpPort();
  Settings settings = LoopbackSettings("127.0.0.2", port, tsPort);
  std::string dir;

  // The app directory is made on the first call from the current `settings`, so changes made
  // before then reach the CLI. Each call starts its own unitsim, which lives only for that call,
  // and puts the CLI binary path in front of the arguments.
  ProcessResult Cli(std::vector<std::string> args, const std::vector<std::string>& simArgs = {}) {
    if (dir.empty())
      dir = MakeAppDir(::testing::UnitTest::GetInstance()->current_test_info()->name(), settings);
    UnitSim sim(port, simArgs, dir + "/unitsim.log");
    EXPECT_TRUE(sim.ready());
    args.insert(args.begin(), BinDir() + "/quadctl-cli");
    return RunProcess(args, dir, kLimitMs);
  }
  void TearDown() override {
    // A failed test keeps its directory, and with it unitsim.log, for inspection.
    if (!dir.empty() && !HasFailure()) std::filesystem::remove_all(dir);
  }
};

TEST_F(EndToEnd, QueryIdentifiesTheUnit) {
  const ProcessResult r = Cli({"query"});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  // Each output line is "key: " followed by the label's text. The label already carries its own
  // prefix, hence "type: Type: ...".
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

  // With unitsim told that demodulator 3 is absent, the mask is 1 + 2 + 8 = 11.
  const ProcessResult json = Cli({"read", "--json", "--count", "2"}, {"--absent", "3"});
  EXPECT_EQ(json.exitStatus, 0) << json.err;
  EXPECT_TRUE(Has(json.out, "{\"read\":1,\"ok\":true"));
  EXPECT_TRUE(Has(json.out, "{\"read\":2,\"ok\":true"));
  EXPECT_TRUE(Has(json.out, "\"presenceMask\":11"));
  EXPECT_TRUE(Has(json.out, "\"memo\":[\"\",\" Error !\",\"\",\" OFDM Demodulator-3 \""));
}

TEST_F(EndToEnd, ProgrammedSlotIsReadBackIntoSlotZero) {
  // Slot 3 of the first record is edited before the first Cli call, so it is written into the app
  // directory the CLI reads.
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
      Has(r.out, "\"programmed\":{\"frequencyKhz\":474000,\"Frequency\":47,\"RasterSteps\":24"));
  EXPECT_TRUE(Has(r.out, "\"Constellation\":1,\"PulseKiller\":1,\"Hierarchy\":2"));
  EXPECT_TRUE(Has(r.out, "\"channelName\":\"E2E channel"));
}

TEST_F(EndToEnd, CaptureGathersAndDecodesSamples) {
  const std::string png = std::filesystem::temp_directory_path() / "quadctl_e2e_capture.png";
  const ProcessResult r = Cli({"capture", "--demod", "2", "--png", png});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("captured: (\\d+) bytes\npoints: (\\d+)")));
  // The capture must gather at least 32768 bytes and decode at least one point.
  EXPECT_GE(std::stoul(m[1]), 32768u);
  EXPECT_GT(std::stoul(m[2]), 0u);
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  std::filesystem::remove(png);
}

TEST_F(EndToEnd, FaultsGiveTheirTexts) {
  // Each unitsim option causes one fault, and each fault leads the CLI to exit with status 1 and
  // print its own text.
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
  // No unitsim is started at this address, so the directory is made here and RunProcess is called
  // directly instead of Cli.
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

TEST_F(EndToEnd, UsageAndSettingsErrors) {
  const std::string empty = std::filesystem::temp_directory_path() / "quadctl_e2e_empty";
  std::filesystem::create_directories(empty);
  // A directory with no settings and an unknown command both exit with 2; --help exits with 0.
  EXPECT_EQ(RunProcess({BinDir() + "/quadctl-cli", "query"}, empty, kLimitMs).exitStatus, 2);
  EXPECT_EQ(RunProcess({BinDir() + "/quadctl-cli", "frobnicate"}, empty, kLimitMs).exitStatus, 2);
  const ProcessResult help = RunProcess({BinDir() + "/quadctl-cli", "--help"}, empty, kLimitMs);
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(Has(help.out, "capture --demod D"));
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace quadctl::link::e2e
