/*
 * Looks up a device type's display name in the settings file, turning its Windows-1252 text into
 * UTF-8 and falling back to kUnknownDeviceName.
 */
#include "status/device_name.h"

#include <optional>

#include "common/cp1252.h"

namespace quadctl {

// The key is "NQ-" plus the decimal type, so type 3 reads key "NQ-3"; the default also passes
// through the conversion.
std::string LookupDeviceName(int device_type, const IniFile& settings) {
  const std::string key = "NQ-" + std::to_string(device_type);
  return Cp1252ToUtf8(settings.ReadString("Device Name", key, kUnknownDeviceName));
}

std::string LookupDeviceName(int device_type, const std::string& settings_path) {
  const std::optional<IniFile> settings = IniFile::Load(settings_path);
  // A file that does not load returns the default directly.
  if (!settings) return kUnknownDeviceName;
  return LookupDeviceName(device_type, *settings);
}

}  // namespace quadctl
