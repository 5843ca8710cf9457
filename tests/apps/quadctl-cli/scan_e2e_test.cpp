// quadctl-cli scan against unitsim with transmitters on air, over real sockets in real (bounded)
// time: what it finds, the files it writes, and that every demodulator it used is put back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "common/regional_formats.h"
#include "e2e_support.h"

namespace quadctl::link::e2e {
namespace {

// Limit for each quadctl-cli run; the signal test's 3 s wait before signalling stays well inside
// it.
constexpr int kLimitMs = 40000;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What each demodulator was programmed with, as a read reports it: "frequencyKhz" and the name.
std::vector<std::string> Programmed(const std::string& readJson) {
  std::vector<std::string> out;
  // The lazy .*? pairs each frequencyKhz with the nearest following channelName. Each item becomes
  // e.g. 482000 followed by the name, still in its quotes. The lists are compared whole, order
  // included.
  const std::regex item("\"frequencyKhz\":(\\d+),.*?\"channelName\":(\"[^\"]*\")");
  for (auto it = std::sregex_iterator(readJson.begin(), readJson.end(), item);
       it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1].str() + " " + (*it)[2].str());
  }
  return out;
}

// Three transmitters in channels 21 to 30: 22, 27 (16QAM, 2k) and 29 one raster step high.
const std::vector<std::string> kOnAir = {
    "--transmitter", "482000",
    "--transmitter", "522000:constellation=16QAM,hp=3/4,lp=1/2,guard=1/8,mode=2k,snr=17",
    "--transmitter", "538166.667:snr=15"};

struct ScanEndToEnd : ::testing::Test {
  int port = FreeUdpPort();
  Settings settings = LoopbackSettings("127.0.0.2", port, FreeUdpPort());
  std::string dir;
  // Held by pointer so Start can build it once dir exists, and TearDown can stop it before
  // removing the directory that holds its log.
  std::unique_ptr<UnitSim> sim;

  // Must run first in each test: it sets dir, which Cli, ProgrammedNow and TearDown all use.
  void Start(std::vector<std::string> simArgs = kOnAir) {
    dir = MakeAppDir(::testing::UnitTest::GetInstance()->current_test_info()->name(), settings);
    sim = std::make_unique<UnitSim>(port, simArgs, dir + "/unitsim.log");
    ASSERT_TRUE(sim->ready());
  }
  ProcessResult Cli(std::vector<std::string> args,
                    const std::function<void(int pid)>& whileRunning = {}) {
    args.insert(args.begin(), BinDir() + "/quadctl-cli");
    return RunProcess(args, dir, kLimitMs, whileRunning);
  }
  // Current programming of every demodulator, taken from the CLI's JSON read.
  std::vector<std::string> ProgrammedNow() { return Programmed(Cli({"--json", "read"}).out); }
  void TearDown() override {
    // dir stays empty when Start never ran, and then nothing is removed.
    sim.reset();
    if (!dir.empty() && !HasFailure()) std::filesystem::remove_all(dir);
  }
};

// The channel objects that say found, each checked for every key.
std::vector<std::string> FoundChannels(const std::vector<std::string>& channelLines) {
  // Every line, found or not, must be a scan channel object carrying every key. Only found:true
  // lines are returned, in output order.
  std::vector<std::string> found;
  for (const std::string& line : channelLines) {
    EXPECT_TRUE(Has(line, "{\"command\":\"scan\",\"channel\":\"")) << line;
    for (const char* key : {"\"frequencyKhz\":", "\"bandwidthMhz\":8", "\"demod\":",
                            "\"lockStage\":", "\"offsetKhz\":", "\"snrDb\":", "\"berViterbi\":",
                            "\"berReedSolomon\":", "\"digitalGainDb\":", "\"frequencyErrorHz\":",
                            "\"timeErrorPpm\":", "\"tps\":", "\"seconds\":"}) {
      EXPECT_TRUE(Has(line, key)) << key << " in " << line;
    }
    if (Has(line, "\"found\":true")) found.push_back(line);
  }
  return found;
}

// 22 at its centre, 27 with its own TPS, 29 one raster step (1/6 MHz) high.
void CheckFound(const std::vector<std::string>& found) {
  ASSERT_EQ(found.size(), 3u);
  // The three lines are concatenated, so channel 27 is matched wherever it appears among them.
  EXPECT_TRUE(Has(found[0] + found[1] + found[2],
                  "\"channel\":\"27\",\"frequencyKhz\":522000,\"bandwidthMhz\":8"));
  for (const std::string& f : found) {
    if (Has(f, "\"channel\":\"27\"")) {
      EXPECT_TRUE(Has(f,
                      "\"tps\":{\"constellation\":\"16QAM\",\"codeRateHp\":\"3/4\","
                      "\"codeRateLp\":\"1/2\",\"guardInterval\":\"1/8\","
                      "\"transmissionMode\":\"2k\"}"))
          << f;
    } else if (Has(f, "\"channel\":\"29\"")) {
      // Channel 22 is at 482000 kHz and channels are 8 MHz apart, so channel 29's centre is
      // 538000. The transmitter at 538166.667 gives an offset printed as 166.6… or 166.7….
      EXPECT_TRUE(std::regex_search(f, std::regex("\"offsetKhz\":166\\.[67]"))) << f;
    } else {
      EXPECT_TRUE(Has(f, "\"channel\":\"22\"")) << f;
      // The transmitter for 22 sits exactly on 482000, so the offset is 0 or -0, optionally with
      // zero decimals, then a comma.
      EXPECT_TRUE(std::regex_search(f, std::regex("\"offsetKhz\":-?0(\\.0[0-9]*)?,"))) << f;
    }
  }
}

// The dvbv5 file as the Linux DVB tools read it.
void CheckDvbv5(const std::string& dir) {
  // Runs dvb-format-convert inside dir. A nonzero status fails the test with the tool's captured
  // output.
  const std::string convert = "cd " + dir +
                              " && dvb-format-convert -I DVBV5 -O CHANNEL scan.conf back.txt"
                              " >convert.log 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0) << ReadFile(dir + "/convert.log");
  // The transmitters given no parameters come back as QAM64 2/3 1/2 8k 1/4. The third frequency,
  // 538166.667 kHz, appears as 538166667 Hz.
  EXPECT_EQ(ReadFile(dir + "/back.txt"),
            "T 482000000 8MHz 2/3 1/2 QAM64 8k 1/4 AUTO\n"
            "T 522000000 8MHz 3/4 1/2 QAM16 2k 1/8 AUTO\n"
            "T 538166667 8MHz 2/3 1/2 QAM64 8k 1/4 AUTO\n");
}

TEST_F(ScanEndToEnd, FindsExactlyTheTransmittersAndPutsEveryDemodulatorBack) {
  Start();
  const std::vector<std::string> before = ProgrammedNow();
  // The unit has four demodulators. Their programming before the scan is the reference for every
  // restore check.
  ASSERT_EQ(before.size(), 4u);
  const ProcessResult r = Cli({"--json", "scan", "--band", "uhf", "--channels", "21-30", "--csv",
                               "scan.csv", "--dvbv5", "scan.conf"});
  ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // One line per channel 21 to 30, ten in all, plus the summary line.
  ASSERT_EQ(lines.size(), 11u) << r.out;
  CheckFound(FoundChannels({lines.begin(), lines.begin() + 10}));
  EXPECT_TRUE(Has(lines[10],
                  "{\"command\":\"scan\",\"ok\":true,\"outcome\":\"completed\","
                  "\"tried\":10,\"found\":3,"))
      << lines[10];
  EXPECT_TRUE(Has(lines[10], "\"restored\":[1,2,3,4]}")) << lines[10];

  EXPECT_EQ(ProgrammedNow(), before) << "each demodulator is back on what it had";
  const std::string log = ReadFile(dir + "/unitsim.log");
  // The last load in the simulator log must reprogram all four demodulators.
  const std::size_t lastLoad = log.rfind(" load ");
  ASSERT_NE(lastLoad, std::string::npos);
  EXPECT_TRUE(Has(log.substr(lastLoad), "programmed: 1 2 3 4")) << log.substr(lastLoad);

  // The CSV has 11 lines, the same count as the JSON output for ten channels.
  EXPECT_EQ(Lines(ReadFile(dir + "/scan.csv")).size(), 11u);
  CheckDvbv5(dir);
}

// SIGINT and SIGTERM end the scan after the demodulators are put back.
TEST_F(ScanEndToEnd, SignalsEndTheScanAfterTheRestore) {
  Start();
  const std::vector<std::string> before = ProgrammedNow();
  // Both runs share one simulator. The first run must restore everything, so the second starts
  // from the same state.
  for (const int sig : {SIGINT, SIGTERM}) {
    const auto signalAfter = [sig](int pid) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3000));
      ::kill(pid, sig);
    };
    const ProcessResult r = Cli({"--json", "scan"}, signalAfter);
    // Status is 128 plus the signal number: 130 for SIGINT, 143 for SIGTERM.
    EXPECT_EQ(r.exitStatus, 128 + sig) << r.out << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(Has(lines.back(), "\"ok\":false,\"outcome\":\"stopped\"")) << lines.back();
    EXPECT_TRUE(Has(lines.back(), "\"restored\":[1,2,3,4]}")) << lines.back();
    EXPECT_EQ(ProgrammedNow(), before);
  }
}

TEST_F(ScanEndToEnd, ASilentUnitEndsTheScanWithStatusOneAfterWhatWasDone) {
  std::vector<std::string> args = kOnAir;
  // The added --at entry makes the simulator go silent partway through the scan.
  args.insert(args.end(), {"--at", "4-:silent"});
  Start(args);
  // 21-40 is 20 channels, the bound that "tried" must stay below.
  const ProcessResult r = Cli({"scan", "--channels", "21-40"});
  EXPECT_EQ(r.exitStatus, 1) << r.out << r.err;
  // Channel 22, found before the silence, is still reported with its demodulator.
  EXPECT_TRUE(Has(r.out, "* UHF 22 482.000 MHz 64QAM 2/3 1/4 8k  demod 2")) << r.out;
  EXPECT_TRUE(Has(r.out, "scan: the unit stopped answering\n")) << r.out;
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(r.out, m, std::regex("scan: unit_silent, (\\d+) tried, \\d+ found")))
      << r.out;
  EXPECT_LT(std::stoi(m[1]), 20) << "the channels after the silence are not counted";
  // Nothing could be restored, yet the simulator's last RX line shows the restore was sent.
  EXPECT_TRUE(Has(r.out, "restored none\n")) << r.out;
  const std::string log = ReadFile(dir + "/unitsim.log");
  EXPECT_TRUE(Has(log.substr(log.rfind(" RX ")), "enable-on")) << "the restore was attempted";
}

TEST_F(ScanEndToEnd, FillSlotsWritesTheFoundMultiplexesAndKeepsTheRestOfTheFile) {
  Start();
  const std::string path = DefaultSettingsPath(dir);
  // Settings before and after are read with '.' as the decimal separator.
  const FixedRegionalFormats formats('.');
  Settings was;
  LoadSettings(path, formats, was);
  const ProcessResult r = Cli({"scan", "--channels", "21-23", "--demod", "2,4", "--fill-slots"});
  ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
  Settings now;
  LoadSettings(path, formats, now);
  for (int d : {2, 4}) {
    // Demodulator d is records[d-1]. Channel 22 is the only multiplex in 21-23, so it fills slot 1
    // of both chosen demodulators.
    const ChannelSlot& slot = now.records[static_cast<std::size_t>(d - 1)].slots[1];
    EXPECT_EQ(slot.ChannelName, "UHF 22 482.000 MHz 64QAM 2/3 1/4 8k");
    EXPECT_EQ(FrequencyKhz(slot), 482000);
    // Putting the old slot back lets the whole-settings comparison prove nothing else changed.
    now.records[static_cast<std::size_t>(d - 1)].slots[1] =
        was.records[static_cast<std::size_t>(d - 1)].slots[1];
  }
  EXPECT_EQ(now, was) << "only slot 1 of demodulators 2 and 4 changed";
  EXPECT_TRUE(Has(ReadFile(path), "[Device Name]")) << "keys the settings model does not own";
}

TEST_F(ScanEndToEnd, UsageErrorsStopBeforeAnythingIsSent) {
  Start();
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/site.band") << "A 474000 8\nB 482100 8\n";
  const ProcessResult band = Cli({"scan", "--band", "site.band"});
  EXPECT_EQ(band.exitStatus, 2);
  EXPECT_TRUE(Has(band.err, "site.band:2: field 2 (centre in kHz)")) << band.err;
  // An unknown band name, channels 60-70 and a dwell of 0.1 each end with usage status 2.
  EXPECT_EQ(Cli({"scan", "--band", "lband"}).exitStatus, 2);
  EXPECT_EQ(Cli({"scan", "--channels", "60-70"}).exitStatus, 2);
  EXPECT_EQ(Cli({"scan", "--dwell", "0.1"}).exitStatus, 2);
  // No RX line in the simulator log means none of these runs sent anything.
  EXPECT_FALSE(Has(ReadFile(dir + "/unitsim.log"), " RX ")) << "nothing reached the unit";
}

}  // namespace
}  // namespace quadctl::link::e2e
