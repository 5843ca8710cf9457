// Any bytes as the settings file: LoadSettings reads it, SaveSettings writes it back beside the
// original, and a second LoadSettings must give the same settings. The raw INI reader is checked
// too: what it serialises parses again to the same bytes, and what it writes reads back.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ini_file.h"
#include "config/settings.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A per-process folder on a memory file system where there is one, so the fsync of the atomic
// save costs little.
const std::string& WorkFolder() {
  static const std::string folder = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/quadctl-fuzz-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr);
    std::atexit([] {
      unlink((WorkFolder() + "/in.ini").c_str());
      unlink((WorkFolder() + "/out.ini").c_str());
      rmdir(WorkFolder().c_str());
    });
    return pattern;
  }();
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Require(fd >= 0);
  Require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  close(fd);
}

bool StartsWith(const std::string& s, std::string_view head) {
  return s.compare(0, head.size(), head) == 0;
}

void CheckIniReader(std::string_view bytes) {
  using quadctl::IniFile;
  IniFile ini = IniFile::Parse(bytes);
  const std::string once = ini.Serialize();
  Require(IniFile::Parse(once).Serialize() == once);
  // A value without line breaks, quotes or outer blanks reads back as written.
  ini.WriteString("Project", "Name", "fuzz name");
  ini.WriteInteger("OFDM Demodulator-2", "23 Guard", -7);
  const IniFile again = IniFile::Parse(ini.Serialize());
  Require(again.ReadString("Project", "Name", "") == "fuzz name");
  Require(again.ReadInteger("OFDM Demodulator-2", "23 Guard", 0) == -7);
}

void CheckSettingsRoundTrip(std::string_view bytes) {
  using namespace quadctl;
  const std::string in = WorkFolder() + "/in.ini";
  const std::string out = WorkFolder() + "/out.ini";
  WriteFile(in, bytes);
  WriteFile(out, bytes);
  const FixedRegionalFormats formats('.');

  Settings first;
  const std::string status = LoadSettings(in, formats, first);
  Require(status == in + " file not found !" || StartsWith(status, "Project name: "));
  Require(first.address.stepper_position >= 0 && first.address.stepper_position <= 255);
  for (const ConfigRecord& record : first.records) {
    for (const ChannelSlot& slot : record.slots) Require(slot.ChannelName.size() <= 200);
  }

  const LocalDateTime saved_at{2026, 12, 7, 21, 30, 15, 0};
  Require(SaveSettings(out, formats, first, saved_at).ok);
  Settings second;
  const std::string reloaded = LoadSettings(out, formats, second);
  Require(reloaded == "Project name: " + first.project_name +
                         "    Date of last saving: 07.12.2026   21:30:15");
  Require(second == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckIniReader(bytes);
  CheckSettingsRoundTrip(bytes);
  return 0;
}
