// The MER of captures from unitsim set to chosen S/N values: quadctl-cli capture, and monitor
// writing it to the measurement log. unitsim's samples give MER = S/N + 6 dB on 64QAM from
// 14 to 24 dB S/N (simulator/README.md); the capture may join the stream at any of its first
// datagrams, which moves the figure by a few tenths.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "e2e_support.h"

namespace quadctl::link::e2e {
namespace {

constexpr int kLimitMs = 20000;
constexpr double kMarginDb = 6.0;
constexpr double kToleranceDb = 0.7;
// A whole number is written without its ".0" (seen: "merDb":29 failing a pattern that wanted one).
const std::string kDecimal = "(\\d+(?:\\.\\d+)?)";

std::optional<double> Number(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return std::nullopt;
  return std::stod(m[1]);
}

struct MerEndToEnd : ::testing::Test {
  int port = FreeUdpPort();
  Settings settings = LoopbackSettings("127.0.0.2", port, FreeUdpPort());
  std::string dir =
      MakeAppDir(::testing::UnitTest::GetInstance()->current_test_info()->name(), settings);

  // quadctl-cli with unitsim holding demodulator 1 (64QAM) at `snrDb` from its start.
  ProcessResult Cli(std::vector<std::string> args, double snrDb) {
    std::ostringstream at;
    at << "0-:snr=1:" << snrDb;
    UnitSim sim(port, {"--at", at.str()}, dir + "/unitsim.log");
    EXPECT_TRUE(sim.ready());
    args.insert(args.begin(), BinDir() + "/quadctl-cli");
    return RunProcess(args, dir, kLimitMs);
  }
  std::optional<double> CaptureMer(double snrDb) {
    const ProcessResult r = Cli({"capture", "--demod", "1", "--mask", "64qam", "--json"}, snrDb);
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    return Number(r.out, "\"merDb\":" + kDecimal);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }
};

TEST_F(MerEndToEnd, TheMerOfACaptureMovesWithTheSnrTheUnitIsSetTo) {
  const std::optional<double> poor = CaptureMer(15.0);
  const std::optional<double> good = CaptureMer(23.0);
  ASSERT_TRUE(poor && good);
  EXPECT_NEAR(*poor, 15.0 + kMarginDb, kToleranceDb);
  EXPECT_NEAR(*good, 23.0 + kMarginDb, kToleranceDb);
  EXPECT_GT(*good - *poor, 8.0 - 2 * kToleranceDb);
  RecordProperty("mer_at_15_db", std::to_string(*poor));
  RecordProperty("mer_at_23_db", std::to_string(*good));
}

TEST_F(MerEndToEnd, MonitorWritesTheCapturedDemodulatorsMerOnItsRows) {
  const ProcessResult r = Cli({"monitor", "--duration", "3s", "--capture", "1",
                               "--capture-interval", "1", "--log-dir", dir + "/Logs"},
                              20.0);
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  const std::string csv = CsvLogText(dir + "/Logs");
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_TRUE(line.ends_with(",mer_db,evm_percent")) << line;
  int measured = 0;
  while (std::getline(lines, line)) {
    const std::optional<double> mer = Number(line, "," + kDecimal + ",\\d+(?:\\.\\d+)?$");
    if (line.find(",127.0.0.2,1,ok,") == std::string::npos) {
      EXPECT_TRUE(line.ends_with(",,")) << "only demodulator 1 is captured: " << line;
    } else if (mer) {
      ++measured;
      EXPECT_NEAR(*mer, 20.0 + kMarginDb, kToleranceDb) << line;
    }
  }
  EXPECT_GE(measured, 2) << csv << r.err;
}

}  // namespace
}  // namespace quadctl::link::e2e
