/*
 * Maps Settings onto an INI file with a Project section, an IP Address section and one "OFDM
 * Demodulator-n" section per demodulator, numbered from 1. Slot keys are prefixed with the
 * demodulator and slot digits. Loading an unreadable or missing file starts from an empty IniFile,
 * so every value takes its default. Saving merges into the existing file and writes it through
 * SaveAtomically. portCom, portTS and Name are only read, so a save keeps whatever the file holds
 * for them.
 */
#include "config/settings.h"

#include <unistd.h>

#include "config/ini_file.h"

namespace quadctl {

namespace {

constexpr const char* kProject = "Project";
constexpr const char* kIpAddress = "IP Address";
constexpr const char* kUseNQNetKey = "Use NQ-Net";
constexpr const char* kStepperKey = "Up-Down IP-4";
constexpr const char* kUserIpKey = "User Defined IP";
constexpr const char* kDefaultUserIp = "192.168.1.101";

// The integer keys of a slot, in file order after the name key. "\xD7" is the sign x of
// Windows-1252.
struct IntKey {
  // Name of the key without its slot prefix.
  const char* name;
  // A member pointer lets reading and writing share this one table, so a written slot reads back
  // under the same keys.
  int32_t ChannelSlot::*field;
};
// Keys new to a section are appended, so a new slot gets them in this order after its name key.
constexpr IntKey kIntKeys[] = {
    {"Frequency\xD7"
     "10 MHz",
     &ChannelSlot::Frequency},
    {"Freq+Raster\xD7n", &ChannelSlot::RasterSteps},
    {"Raster>>10 MHz/n", &ChannelSlot::RasterDivisor},
    {"Ch Bandwidth", &ChannelSlot::Bandwidth},
    {"FFT", &ChannelSlot::FftMode},
    {"Guard", &ChannelSlot::GuardInterval},
    {"Power On", &ChannelSlot::PowerOn},
    {"Constellation", &ChannelSlot::Constellation},
    {"Pulse Killer", &ChannelSlot::PulseKiller},
    {"Alpha", &ChannelSlot::Hierarchy},
    {"Spectrum", &ChannelSlot::Spectrum},
    {"Use TPS", &ChannelSlot::UseTps},
    {"Output", &ChannelSlot::OutputStream},
    {"HFEC", &ChannelSlot::HpCodeRate},
    {"LFEC", &ChannelSlot::LpCodeRate},
};

std::string NameKey(int demod, int slot) {
  // Demodulator 2, slot 3 gives "23 Name of Channel-3".
  return SlotKeyPrefix(demod, slot) + "Name of Channel-" + std::to_string(slot);
}

void ReadSlot(const IniFile& ini, int demod, int slot_index, ChannelSlot& slot) {
  // A default-constructed slot supplies the value for every missing key.
  const ChannelSlot defaults;
  const std::string section = DemodSectionName(demod);
  const std::string prefix = SlotKeyPrefix(demod, slot_index);
  slot.ChannelName =
      CutChannelName(ini.ReadString(section, NameKey(demod, slot_index), defaults.ChannelName));
  for (const IntKey& key : kIntKeys) {
    slot.*key.field = ini.ReadInteger(section, prefix + key.name, defaults.*key.field);
  }
}

void WriteSlot(IniFile& ini, int demod, int slot_index, const ChannelSlot& slot) {
  const std::string section = DemodSectionName(demod);
  const std::string prefix = SlotKeyPrefix(demod, slot_index);
  ini.WriteString(section, NameKey(demod, slot_index), slot.ChannelName);
  for (const IntKey& key : kIntKeys) ini.WriteInteger(section, prefix + key.name, slot.*key.field);
}

void ReadAddress(const IniFile& ini, AddressState& address) {
  const int32_t position = ini.ReadInteger(kIpAddress, kStepperKey, kInitialStepperPosition);
  // A stored position outside 0..255 is replaced by the initial position rather than clamped.
  address.stepper_position =
      (position < 0 || position > 255) ? kInitialStepperPosition : static_cast<int>(position);
  address.use_nqnet = ini.ReadInteger(kIpAddress, kUseNQNetKey, 1) != 0;
  address.field_text = ini.ReadString(kIpAddress, kUserIpKey, kDefaultUserIp);
  // Runs only after all three address values have been read.
  AddressFromSettings(address);
}

uint16_t Low16(int32_t v) {
  // Keeps the low 16 bits: 70000 becomes 4464.
  return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF);
}

}  // namespace

std::string DefaultSettingsPath(const std::string& app_dir) {
  std::string path = app_dir;
  // A slash is added only when missing, and an empty app_dir gives a relative path that starts
  // with the folder name.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kSettingsFolderName + "/" + kSettingsFileName;
}

std::string SlotKeyPrefix(int demod, int slot) {
  // The digits are joined without a separator: demodulator 1, slot 0 gives "10 ".
  return std::to_string(demod) + std::to_string(slot) + " ";
}

std::string DemodSectionName(int demod) {
  return "OFDM Demodulator-" + std::to_string(demod);
}

std::string LoadSettings(const std::string& path, const RegionalFormats& formats,
                         Settings& settings) {
  // A missing or unreadable file behaves as an empty one, so every read returns its default.
  const IniFile ini = IniFile::Load(path).value_or(IniFile{});
  ReadAddress(ini, settings.address);
  settings.help_magyar = ini.ReadInteger(kProject, "Help", 0) != 0;
  settings.ControllerPort =
      Low16(ini.ReadInteger(kProject, "portCom", kDefaultControllerPortSetting));
  settings.TsPort = Low16(ini.ReadInteger(kProject, "portTS", kDefaultTsPortSetting));
  for (int d = 1; d <= kDemodCount; ++d) {
    // Sections are numbered from 1 and records from 0, hence d - 1.
    for (int s = 0; s < kSlotCount; ++s) ReadSlot(ini, d, s, settings.records[d - 1].slots[s]);
  }
  settings.project_name = ini.ReadString(kProject, "Name", "Unknown");
  // A missing Date key passes an empty string to the parser.
  const auto saved = formats.ParseDateTime(ini.ReadString(kProject, "Date", ""));
  // The day count 0 (30.12.1899 00:00) is what a missing date reads as, so it counts as missing.
  if (!saved || ToDayCount(*saved) == 0.0) return path + " file not found !";
  return "Project name: " + settings.project_name +
         "    Date of last saving: " + formats.FormatShortDate(*saved) + "   " +
         formats.FormatLongTime(*saved);
}

SaveResult SaveSettings(const std::string& path, const RegionalFormats& formats,
                        const Settings& settings, const LocalDateTime& now) {
  // Start from what the file holds so that keys this program does not own survive. A file that
  // exists but cannot be read must not be replaced by one that lacks them.
  IniFile ini;
  if (auto existing = IniFile::Load(path)) {
    ini = std::move(*existing);
  } else if (::access(path.c_str(), F_OK) == 0) {
    return {false, "Unable to write to " + path};
  }
  // In a new file the first writes create Project and then IP Address, which fixes their order.
  // Later keys join the section that already exists.
  ini.WriteString(kProject, "Date", formats.FormatDateTime(now));
  ini.WriteInteger(kIpAddress, kUseNQNetKey, settings.address.use_nqnet ? 1 : 0);
  ini.WriteInteger(kIpAddress, kStepperKey, settings.address.stepper_position);
  ini.WriteInteger(kProject, "Help", settings.help_magyar ? 1 : 0);
  ini.WriteString(kIpAddress, kUserIpKey, settings.address.field_text);
  for (int d = 1; d <= kDemodCount; ++d) {
    // Each slot writes its name key and then the fifteen integer keys.
    for (int s = 0; s < kSlotCount; ++s) WriteSlot(ini, d, s, settings.records[d - 1].slots[s]);
  }
  // On failure the old file is left as it was.
  if (!ini.SaveAtomically(path)) return {false, "Unable to write to " + path};
  return {true, ""};
}

}  // namespace quadctl
