/*
 * Tests loading and saving the whole settings set in an INI file: ports, device address, help
 * language, and every slot of every demodulator record. Each demodulator has its own section, and
 * slot keys carry a demodulator-and-slot prefix. LoadSettings returns a status line and falls back
 * to defaults when the file is missing or has no usable project date. SaveSettings replaces the
 * file atomically, keeps keys it does not own, and reports failure as text. Each fixture test runs
 * in its own temporary folder, removed in TearDown.
 */
#include "config/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/ini_file.h"

namespace quadctl {
namespace {

namespace fs = std::filesystem;

// Formats dates as day.month.year with 24-hour time, e.g. 07.12.2026 21:05:09. The expected status
// lines and Date keys depend on this format.
const FixedRegionalFormats kFormats;
// Millisecond 0 because the Date text holds whole seconds only.
const LocalDateTime kSavedAt{2026, 12, 7, 21, 5, 9, 0};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quadctl_settings_XXXXXX").string();
    // mkdtemp fills in the XXXXXX suffix in place and creates the folder.
    dir_ = ::mkdtemp(pattern.data());
    path_ = dir_ / "VQ7316a.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Lets tests check that a save leaves no temporary or extra file beside the settings file.
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}));
  }

  fs::path dir_;
  fs::path path_;
};

// Every slot gets values of its own so that a swapped key or slot shows up.
Settings DistinctSettings() {
  // Each field comes from k = 10d + i with a different modulus. For records[1].slots[3], k = 13
  // gives frequency 18, raster steps 13 % 7 - 3 = 3 and divisor 160, so neighbouring slots differ.
  Settings s;
  s.address.use_nqnet = false;
  s.address.stepper_position = 42;
  s.address.field_text = "172.20.3.42";
  s.help_magyar = true;
  for (int d = 0; d < kDemodCount; ++d) {
    for (int i = 0; i < kSlotCount; ++i) {
      ChannelSlot& c = s.records[d].slots[i];
      const int32_t k = d * 10 + i;
      c.Frequency = 5 + k;
      c.RasterSteps = k % 7 - 3;
      c.RasterDivisor = (k % 3 == 0) ? 60 : (k % 3 == 1 ? 160 : 200);
      c.Bandwidth = k % 3;
      c.FftMode = (k + 1) % 3;
      c.GuardInterval = k % 5;
      c.PowerOn = k % 2;
      c.Constellation = (k + 2) % 3;
      c.PulseKiller = (k + 1) % 2;
      c.Hierarchy = k % 4;
      c.Spectrum = k % 2;
      c.UseTps = (k / 2) % 2;
      c.OutputStream = (k + 3) % 4;
      c.HpCodeRate = k % 5;
      c.LpCodeRate = (k + 2) % 5;
      c.ChannelName = "Channel d" + std::to_string(d + 1) + " s" + std::to_string(i);
    }
  }
  return s;
}

// With no file, the status is the path followed by " file not found !". The values passed in, such
// as ControllerPort 1, are overwritten with defaults.
TEST_F(SettingsTest, MissingFileGivesDefaults) {
  Settings s = DistinctSettings();
  s.ControllerPort = 1;
  EXPECT_EQ(LoadSettings(path_.string(), kFormats, s), path_.string() + " file not found !");
  EXPECT_EQ(s.ControllerPort, 56925);
  EXPECT_EQ(s.TsPort, 59925);
  EXPECT_TRUE(s.address.use_nqnet);
  EXPECT_EQ(s.address.stepper_position, 101);
  EXPECT_EQ(s.address.DeviceAddress, "10.123.13.101");
  EXPECT_EQ(s.address.field_text, "192.168.1.101");
  EXPECT_FALSE(s.help_magyar);
  for (const ConfigRecord& r : s.records) {
    for (const ChannelSlot& slot : r.slots) EXPECT_EQ(slot, ChannelSlot{});
  }
}

TEST_F(SettingsTest, RoundTripKeepsEverySlotAndForeignKeys) {
  // The file written beforehand supplies the project name, both ports and a foreign Device Name
  // key. The save must keep all of them while adding its own Date.
  WriteFile(path_,
            "[Project]\r\nName=Transmitter site 4\r\nportCom=60001\r\nportTS=60002\r\n"
            "[Device Name]\r\nNQ-7316=VQ-7316\r\n");
  const Settings saved = DistinctSettings();
  const SaveResult result = SaveSettings(path_.string(), kFormats, saved, kSavedAt);
  ASSERT_TRUE(result.ok) << result.status_text;
  EXPECT_EQ(result.status_text, "");

  Settings loaded;
  EXPECT_EQ(LoadSettings(path_.string(), kFormats, loaded),
            "Project name: Transmitter site 4    Date of last saving: 07.12.2026   21:05:09");
  EXPECT_EQ(loaded.records, saved.records);
  EXPECT_EQ(loaded.help_magyar, true);
  EXPECT_EQ(loaded.address.use_nqnet, false);
  EXPECT_EQ(loaded.address.stepper_position, 42);
  EXPECT_EQ(loaded.address.DeviceAddress, "172.20.3.42");
  EXPECT_EQ(loaded.ControllerPort, 60001);
  EXPECT_EQ(loaded.TsPort, 60002);

  const IniFile ini = *IniFile::Load(path_.string());
  EXPECT_EQ(ini.ReadString("Project", "Name", ""), "Transmitter site 4");
  EXPECT_EQ(ini.ReadString("Device Name", "NQ-7316", ""), "VQ-7316");
  EXPECT_EQ(ini.ReadString("Project", "Date", ""), "07.12.2026 21:05:09");
  const std::string bytes = ReadFile(path_);
  // Demodulator 2, slot 0 has k = 10. It writes keys with prefix "20 " holding frequency 15, steps
  // 10 % 7 - 3 = 0 and divisor 160, in this order.
  EXPECT_NE(bytes.find("[OFDM Demodulator-2]\r\n20 Name of Channel-0=Channel d2 s0\r\n"
                       "20 Frequency\xD7"
                       "10 MHz=15\r\n20 Freq+Raster\xD7n=0\r\n20 Raster>>10 MHz/n=160\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\r\n49 LFEC=1\r\n"), std::string::npos);
  EXPECT_EQ(FilesInFolder(), 1u);
}

// Bad values give defaults: stepper 300 gives 101, use nq-net 7 gives true, and FFT "eight" gives
// 2. Port 65541 becomes 65541 - 65536 = 5, and -1 becomes 65535. The impossible date 31.02 gives
// the not-found status. Section names match regardless of case.
TEST_F(SettingsTest, BadValuesFallBackToDefaults) {
  WriteFile(path_,
            "[ip address]\nUp-Down IP-4=300\nuse nq-net=7\n"
            "[PROJECT]\nportCom=65541\nportTS=-1\nHelp=x\nDate=31.02.2026 10:00:00\n"
            "[OFDM Demodulator-3]\n35 FFT=eight\n35 Ch Bandwidth=2\n"
            "35 Name of Channel-5=" +
                std::string(230, 'n') + "\n");
  Settings s;
  EXPECT_EQ(LoadSettings(path_.string(), kFormats, s), path_.string() + " file not found !");
  EXPECT_EQ(s.address.stepper_position, 101);
  EXPECT_TRUE(s.address.use_nqnet);
  EXPECT_EQ(s.ControllerPort, 5);  // kept to 16 bits
  EXPECT_EQ(s.TsPort, 65535);
  EXPECT_FALSE(s.help_magyar);
  EXPECT_EQ(s.records[2].slots[5].FftMode, 2);
  EXPECT_EQ(s.records[2].slots[5].Bandwidth, 2);
  EXPECT_EQ(s.records[2].slots[5].ChannelName, std::string(200, 'n'));
}

// A date whose day count is 0, with or without a time, counts as no date. One second later is
// accepted and shown with three blanks between date and time.
TEST_F(SettingsTest, DateOfDayCountZeroCountsAsMissing) {
  WriteFile(path_, "[Project]\nName=Zero\nDate=30.12.1899 00:00:00\n");
  Settings s;
  EXPECT_EQ(LoadSettings(path_.string(), kFormats, s), path_.string() + " file not found !");
  WriteFile(path_, "[Project]\nName=Zero\nDate=30.12.1899\n");
  EXPECT_EQ(LoadSettings(path_.string(), kFormats, s), path_.string() + " file not found !");
  WriteFile(path_, "[Project]\nName=One\nDate=30.12.1899 00:00:01\n");
  EXPECT_EQ(LoadSettings(path_.string(), kFormats, s),
            "Project name: One    Date of last saving: 30.12.1899   00:00:01");
}

TEST_F(SettingsTest, UnwritablePlaceReportsAndLeavesNoFile) {
  const fs::path blocker = dir_ / "Settings";  // a file where the folder should be
  WriteFile(blocker, "not a folder");
  const std::string path = (blocker / "VQ7316a.ini").string();
  // Saving under a plain file fails with "Unable to write to" followed by the path, and the
  // blocking file keeps its content.
  const SaveResult result = SaveSettings(path, kFormats, Settings{}, kSavedAt);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.status_text, "Unable to write to " + path);
  EXPECT_EQ(ReadFile(blocker), "not a folder");

  // A settings path that is a folder is neither read nor replaced.
  fs::create_directory(path_);
  EXPECT_EQ(SaveSettings(path_.string(), kFormats, Settings{}, kSavedAt).status_text,
            "Unable to write to " + path_.string());
  EXPECT_TRUE(fs::is_directory(path_));
}

// The old file must survive byte for byte, and no partly written temporary file may remain.
TEST_F(SettingsTest, WriteFailingHalfwayKeepsTheOldFile) {
  const std::string old = "[Project]\r\nName=Old\r\nDate=01.01.2020 00:00:00\r\n";
  WriteFile(path_, old);
  // A file-size limit makes the write fail after the first kilobyte, as a full disk would.
  rlimit saved_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  // SIGXFSZ is ignored so that exceeding the limit makes the write fail instead of ending the
  // process.
  const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved_limit;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const SaveResult result = SaveSettings(path_.string(), kFormats, DistinctSettings(), kSavedAt);
  ::setrlimit(RLIMIT_FSIZE, &saved_limit);
  std::signal(SIGXFSZ, saved_handler);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.status_text, "Unable to write to " + path_.string());
  EXPECT_EQ(ReadFile(path_), old);
  EXPECT_EQ(FilesInFolder(), 1u);
}

// The Settings folder is added whether or not the base ends in a slash. The prefix is the
// demodulator digit, the slot digit and a blank.
TEST(SettingsPathTest, KeysAndDefaultPath) {
  EXPECT_EQ(DefaultSettingsPath("/opt/app"), "/opt/app/Settings/VQ7316a.ini");
  EXPECT_EQ(DefaultSettingsPath("/opt/app/"), "/opt/app/Settings/VQ7316a.ini");
  EXPECT_EQ(SlotKeyPrefix(4, 7), "47 ");
  EXPECT_EQ(DemodSectionName(3), "OFDM Demodulator-3");
}

// ParseDateTime accepts extra blanks and a date alone, read as midnight. It rejects other orders,
// hour 25, 29 Feb in a non-leap year, missing seconds and trailing junk.
TEST(RegionalFormatsTest, FixedFormatsRoundTripAndRejectOthers) {
  EXPECT_EQ(kFormats.FormatDateTime(kSavedAt), "07.12.2026 21:05:09");
  EXPECT_EQ(kFormats.ParseDateTime("07.12.2026 21:05:09"), kSavedAt);
  EXPECT_EQ(kFormats.ParseDateTime(" 7.12.2026  21:05:09 "), kSavedAt);
  const auto midnight = kFormats.ParseDateTime("07.12.2026");
  ASSERT_TRUE(midnight.has_value());
  EXPECT_EQ(midnight->hour, 0);
  for (const char* bad : {"", "0", "2026-12-07 21:05:09", "07.12.2026 25:00:00",
                          "29.02.2027 00:00:00", "07.12.2026 21:05", "07.12.2026 x"}) {
    EXPECT_FALSE(kFormats.ParseDateTime(bad).has_value()) << bad;
  }
  // Blanks between the parts are tried as split points; a huge run of them ends at once.
  EXPECT_FALSE(kFormats.ParseDateTime("07.12.2026" + std::string(1 << 20, ' ') + "21:05:09"));
  EXPECT_FALSE(kFormats.ParseDateTime("07.12.2026" + std::string(1 << 20, ' ') + "x"));
  // The separator passed to the constructor is the one DecimalSeparator returns.
  EXPECT_EQ(FixedRegionalFormats(',').DecimalSeparator(), ',');
}

}  // namespace
}  // namespace quadctl
