// Any bytes as the settings file: LoadSettings reads it, SaveSettings writes it back beside the
// original, and a second LoadSettings must give the same settings.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace {

// Names the broken expectation before stopping, so a finding says what it broke.
#define REQUIRE(condition) ((condition) ? void() : Fail(#condition, __LINE__))

[[noreturn]] void Fail(const char* what, int line) {
  std::fprintf(stderr, "expectation broken at line %d: %s\n", line, what);
  std::abort();
}

// A per-process folder on a memory file system where there is one, so the fsync of the atomic
// save costs little.
const std::string& WorkFolder() {
  // Never destroyed: the exit handler below still needs it.
  static const std::string* folder = [] {
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    auto* made = new std::string(base + "/quadctl-fuzz-XXXXXX");
    REQUIRE(mkdtemp(made->data()) != nullptr);
    std::atexit([] {
      unlink((WorkFolder() + "/in.ini").c_str());
      unlink((WorkFolder() + "/out.ini").c_str());
      rmdir(WorkFolder().c_str());
    });
    return made;
  }();
  return *folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  REQUIRE(fd >= 0);
  REQUIRE(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  close(fd);
}

bool StartsWith(const std::string& s, std::string_view head) {
  return s.compare(0, head.size(), head) == 0;
}

// What a text value is after it is written and read again: a line break inside it (only a lone
// carriage return can be there, since a line feed ends the line) is written as a blank, and the
// reader drops outer blanks and one pair of enclosing quotes, as the private-profile functions
// do; so a name read as " a " from quotes comes back as "a". Every other value must survive.
std::string WrittenAndRead(std::string_view value) {
  std::string written(value);
  for (char& c : written) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::string_view text = written;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

quadctl::Settings AfterRoundTrip(quadctl::Settings settings) {
  for (quadctl::ConfigRecord& record : settings.records) {
    for (quadctl::ChannelSlot& slot : record.slots) {
      slot.ChannelName = WrittenAndRead(slot.ChannelName);
    }
  }
  settings.address.field_text = WrittenAndRead(settings.address.field_text);
  return settings;
}

void CheckSettingsRoundTrip(std::string_view bytes) {
  using namespace quadctl;
  const std::string in = WorkFolder() + "/in.ini";
  const std::string out = WorkFolder() + "/out.ini";
  WriteFile(in, bytes);
  const FixedRegionalFormats formats('.');

  Settings first;
  const std::string status = LoadSettings(in, formats, first);
  REQUIRE(status == in + " file not found !" || StartsWith(status, "Project name: "));
  REQUIRE(first.address.stepper_position >= 0 && first.address.stepper_position <= 255);
  for (const ConfigRecord& record : first.records) {
    for (const ChannelSlot& slot : record.slots) REQUIRE(slot.ChannelName.size() <= 200);
  }

  // Saving writes all 640 slot keys; doing it for one input in four keeps the run fast enough
  // to explore the reader.
  if (bytes.size() % 4 != 0) return;
  WriteFile(out, bytes);
  const LocalDateTime saved_at{2026, 12, 7, 21, 30, 15, 0};
  REQUIRE(SaveSettings(out, formats, first, saved_at).ok);
  Settings second;
  const std::string reloaded = LoadSettings(out, formats, second);
  REQUIRE(reloaded ==
          "Project name: " + first.project_name + "    Date of last saving: 07.12.2026   21:30:15");
  REQUIRE(second == AfterRoundTrip(first));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckSettingsRoundTrip(bytes);
  return 0;
}
