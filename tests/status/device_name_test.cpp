/*
 * Checks that LookupDeviceName takes a numeric device type, finds its name under the [Device Name]
 * section of an INI file with the key NQ-<type>, and returns it as UTF-8. A missing file, section
 * or key gives "Unknown Device". Each test writes its file fresh into a temporary directory.
 */
#include "status/device_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quadctl {
namespace {

class DeviceNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the directory name keeps test processes that run at the same time from
    // sharing one file.
    dir_ = std::filesystem::temp_directory_path() /
           ("quadctl_device_name_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "VQ7316a.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Binary mode writes the CRLF line ends and the raw 0xFC byte exactly as given.
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(DeviceNameTest, ReadsTheNamedTypeAsUtf8) {
  // The single byte 0xFC must come out as the UTF-8 encoding of U+00FC. There is no NQ-7317 key,
  // so 7317 falls back.
  Write(
      "[Project]\r\nName=x\r\n[Device Name]\r\nNQ-7316=VQ-7316 Ferolith\r\nNQ-12=M\xFC"
      "nchen\r\n");
  EXPECT_EQ(LookupDeviceName(7316, path_), "VQ-7316 Ferolith");
  EXPECT_EQ(LookupDeviceName(12, path_), "M\u00FCnchen");
  EXPECT_EQ(LookupDeviceName(7317, path_), "Unknown Device");
}

TEST_F(DeviceNameTest, MissingFileOrSectionGivesUnknown) {
  // Nothing has been written yet, so the file does not exist. After the write the key exists only
  // under another section, which does not count.
  EXPECT_EQ(LookupDeviceName(7316, path_), "Unknown Device");
  Write("[Other]\r\nNQ-7316=Wrong\r\n");
  EXPECT_EQ(LookupDeviceName(7316, path_), "Unknown Device");
}

}  // namespace
}  // namespace quadctl
