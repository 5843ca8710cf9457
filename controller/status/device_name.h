// The name of a device type, kept by hand in the settings file's "Device Name" section.
#pragma once

#include <string>

#include "config/ini_file.h"

namespace quadctl {

inline constexpr const char* kUnknownDeviceName = "Unknown Device";

// Value of key "NQ-" + device type in section "Device Name", as UTF-8; "Unknown Device" when
// the file, the section or the key is missing.
std::string LookupDeviceName(int device_type, const std::string& settings_path);
std::string LookupDeviceName(int device_type, const IniFile& settings);

}  // namespace quadctl
