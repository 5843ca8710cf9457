// The settings files that packaging/make-settings writes for the demo, the soak run and the
// installed example: read back through the program's own settings reader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "config/ini_file.h"
#include "config/settings.h"
#include "status/device_name.h"

namespace {

namespace fs = std::filesystem;
using quadctl::ChannelSlot;
using quadctl::FixedRegionalFormats;
using quadctl::Settings;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Drops the "Date=" line, the only one that changes from run to run.
std::string WithoutDate(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Date=", 0) != 0) out += line + "\n";
  }
  return out;
}

class MakeSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/make-settings-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Exit status of make-settings with these arguments, writing `file` in the test folder.
  int Run(const std::string& arguments, const std::string& file) {
    const std::string command = std::string("'") + QUADCTL_MAKE_SETTINGS + "' " + arguments + " '" +
                                (dir_ / file).string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Settings Load(const std::string& file, std::string* status_text = nullptr) {
    Settings settings;
    const std::string text = quadctl::LoadSettings((dir_ / file).string(), formats_, settings);
    if (status_text != nullptr) *status_text = text;
    return settings;
  }

  fs::path dir_;
  FixedRegionalFormats formats_{'.'};
};

TEST_F(MakeSettings, AddressPortsAndDeviceNamesReadBackAsGiven) {
  ASSERT_EQ(Run("--address 127.0.0.9 --port-com 41001 --port-ts 41002", "a.ini"), 0);
  const Settings s = Load("a.ini");
  EXPECT_FALSE(s.address.use_nqnet);
  EXPECT_EQ(s.address.DeviceAddress, "127.0.0.9");
  EXPECT_EQ(s.address.stepper_position, 9);
  EXPECT_EQ(s.ControllerPort, 41001);
  EXPECT_EQ(s.TsPort, 41002);
  EXPECT_FALSE(s.help_magyar);
  const std::string path = (dir_ / "a.ini").string();
  EXPECT_EQ(quadctl::LookupDeviceName(7316, path), "VQ-7316 Quad OFDM Demodulator (simulated)");
  EXPECT_EQ(quadctl::LookupDeviceName(7418, path), "VQ-7418 Quad OFDM Demodulator IP (simulated)");
  EXPECT_EQ(quadctl::LookupDeviceName(7000, path), quadctl::kUnknownDeviceName);
}

// Every slot a real operator could have stored: an 8 MHz UHF channel centre (channels 21 to 69),
// codes inside the panel's lists, a name that fits the 40 characters the unit keeps.
TEST_F(MakeSettings, EverySlotIsAUhfChannelTheUnitCanBeProgrammedWith) {
  ASSERT_EQ(Run("", "b.ini"), 0);
  const Settings s = Load("b.ini");
  for (int d = 1; d <= quadctl::kDemodCount; ++d) {
    std::set<int> frequencies;
    for (int slot = 0; slot < quadctl::kSlotCount; ++slot) {
      SCOPED_TRACE("demodulator " + std::to_string(d) + " slot " + std::to_string(slot));
      const ChannelSlot& c = s.records[static_cast<std::size_t>(d - 1)].slots[slot];
      const int khz = quadctl::FrequencyKhz(c);
      EXPECT_GE(khz, 474000);
      EXPECT_LE(khz, 858000);
      EXPECT_EQ((khz - 306000) % 8000, 0) << khz;
      frequencies.insert(khz);
      EXPECT_TRUE(c.RasterDivisor == 60 || c.RasterDivisor == 160 || c.RasterDivisor == 200);
      EXPECT_GE(c.RasterSteps, -3);
      EXPECT_LE(c.RasterSteps, c.RasterDivisor + 2);
      EXPECT_EQ(c.Bandwidth, 0);
      EXPECT_GE(c.FftMode, 0);
      EXPECT_LE(c.FftMode, 2);
      EXPECT_GE(c.GuardInterval, 0);
      EXPECT_LE(c.GuardInterval, 4);
      EXPECT_GE(c.Constellation, 0);
      EXPECT_LE(c.Constellation, 2);
      EXPECT_GE(c.Hierarchy, 0);
      EXPECT_LE(c.Hierarchy, 3);
      EXPECT_GE(c.HpCodeRate, 0);
      EXPECT_LE(c.HpCodeRate, 4);
      EXPECT_GE(c.LpCodeRate, 0);
      EXPECT_LE(c.LpCodeRate, 4);
      EXPECT_EQ(c.PowerOn, 1);
      EXPECT_NE(c.ChannelName, quadctl::kDefaultChannelName);
      EXPECT_LE(c.ChannelName.size(), 40u);
      EXPECT_EQ(c.ChannelName.rfind("CH", 0), 0u) << c.ChannelName;
    }
    EXPECT_EQ(frequencies.size(), 10u) << "ten different channels";
  }
}

TEST_F(MakeSettings, KeysCarryTheWindowsMultiplicationSignAndLinesEndInCrLf) {
  ASSERT_EQ(Run("", "c.ini"), 0);
  const std::string bytes = ReadBytes(dir_ / "c.ini");
  EXPECT_NE(bytes.find("20 Frequency\xD7"
                       "10 MHz=48\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("39 Freq+Raster\xD7n="), std::string::npos);
  EXPECT_EQ(bytes.find("\xC3\x97"), std::string::npos) << "no UTF-8 multiplication sign";
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos) << "every line ends in CR LF";
}

// The safety rule of every script: nothing but loopback, and no file for anything else.
TEST_F(MakeSettings, RefusesEveryAddressOutsideLoopback) {
  for (const char* address :
       {"10.123.13.101", "192.168.1.101", "127.0.0.256", "127.1", "localhost"}) {
    EXPECT_EQ(Run(std::string("--address ") + address, "d.ini"), 2) << address;
    EXPECT_FALSE(fs::exists(dir_ / "d.ini")) << address;
  }
  EXPECT_EQ(Run("--port-com 0", "d.ini"), 2);
  EXPECT_EQ(Run("--port-ts 65536", "d.ini"), 2);
  EXPECT_FALSE(fs::exists(dir_ / "d.ini"));
}

// The installed example is what the generator makes for its defaults; a change to one without
// the other shows here.
TEST_F(MakeSettings, InstalledExampleMatchesTheGenerator) {
  ASSERT_EQ(Run("", "e.ini"), 0);
  EXPECT_EQ(WithoutDate(ReadBytes(dir_ / "e.ini")),
            WithoutDate(ReadBytes(QUADCTL_EXAMPLE_SETTINGS)));
  std::string status;
  fs::copy_file(QUADCTL_EXAMPLE_SETTINGS, dir_ / "f.ini");
  const Settings s = Load("f.ini", &status);
  EXPECT_EQ(s.address.DeviceAddress, "127.0.0.2");
  EXPECT_EQ(s.ControllerPort, quadctl::kDefaultControllerPortSetting);
  EXPECT_EQ(s.TsPort, quadctl::kDefaultTsPortSetting);
}

}  // namespace
