// The settings model and its INI file: address choice, help language, ports, forty slots.
#pragma once

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "common/regional_formats.h"
#include "config/address.h"
#include "config/channel_model.h"

namespace quadctl {

inline constexpr uint16_t kDefaultControllerPortSetting = 56925;
inline constexpr uint16_t kDefaultTsPortSetting = 59925;
// <AppDir>/Settings/VQ7316a.ini
inline constexpr const char* kSettingsFolderName = "Settings";
inline constexpr const char* kSettingsFileName = "VQ7316a.ini";

struct Settings {
  AddressState address;
  bool help_magyar = false;  // "Project"/"Help": 0 English, other Magyar
  uint16_t ControllerPort = kDefaultControllerPortSetting;
  uint16_t TsPort = kDefaultTsPortSetting;
  ConfigRecords records{};
  // Read from the file only, never written.
  std::string project_name = "Unknown";

  bool operator==(const Settings&) const = default;
};

// AppDir + "/Settings/VQ7316a.ini".
std::string DefaultSettingsPath(const std::string& app_dir);

// Key names of slot s of demodulator d, Windows-1252 bytes (x sign = 0xD7).
std::string SlotKeyPrefix(int demod, int slot);  // e.g. "10 "
std::string DemodSectionName(int demod);         // "OFDM Demodulator-1"

// Reads every value (missing file or keys give the defaults) into settings, derives the device
// address, and returns the status-line text: path + " file not found !" or
// "Project name: <Name>    Date of last saving: <short date>   <long time>". The panels' selected
// slots become 0 (the caller's job).
std::string LoadSettings(const std::string& path, const RegionalFormats& formats,
                         Settings& settings);

struct SaveResult {
  bool ok = false;
  std::string status_text;  // empty on success, "Unable to write to " + path on failure
};

// Writes the whole file atomically, keeping every key it does not own ("Name", ports, the
// "Device Name" section, anything else). now is the date of saving.
SaveResult SaveSettings(const std::string& path, const RegionalFormats& formats,
                        const Settings& settings, const LocalDateTime& now);

}  // namespace quadctl
