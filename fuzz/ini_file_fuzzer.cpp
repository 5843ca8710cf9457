// Any bytes as an INI file: what the reader serialises parses again to the same bytes, and what
// it writes into any file reads back, whatever lines surround it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ini_file.h"

namespace {

// Names the broken expectation before stopping, so a finding says what it broke.
#define REQUIRE(condition) ((condition) ? void() : Fail(#condition, __LINE__))

[[noreturn]] void Fail(const char* what, int line) {
  std::fprintf(stderr, "expectation broken at line %d: %s\n", line, what);
  std::abort();
}

// What a value is after a write and a read: line breaks became blanks, outer blanks and one pair
// of enclosing quotes are gone.
std::string WrittenAndRead(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::string_view v = text;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

void CheckIniReader(std::string_view bytes) {
  using quadctl::IniFile;
  IniFile ini = IniFile::Parse(bytes);
  const std::string once = ini.Serialize();
  REQUIRE(IniFile::Parse(once).Serialize() == once);
  // A value without line breaks, quotes or outer blanks reads back as written.
  ini.WriteString("Project", "Name", "fuzz name");
  ini.WriteInteger("OFDM Demodulator-2", "23 Guard", -7);
  const IniFile again = IniFile::Parse(ini.Serialize());
  REQUIRE(again.ReadString("Project", "Name", "") == "fuzz name");
  REQUIRE(again.ReadInteger("OFDM Demodulator-2", "23 Guard", 0) == -7);
}

// The last `n` bytes (n from the first byte) are written as a value into the file that the rest
// of the input makes.
void CheckWrittenValue(std::string_view file, std::string_view value, std::int32_t number) {
  using quadctl::IniFile;
  IniFile ini = IniFile::Parse(file);
  ini.WriteString("IP Address", "User Defined IP", value);
  ini.WriteInteger("IP Address", "Up-Down IP-4", number);
  const IniFile again = IniFile::Parse(ini.Serialize());
  REQUIRE(again.ReadString("ip address", "user defined ip", "-") == WrittenAndRead(value));
  REQUIRE(again.ReadInteger("IP ADDRESS", "UP-DOWN IP-4", number ^ 1) == number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckIniReader(bytes);
  if (size < 5) return 0;
  const std::size_t n = std::min<std::size_t>(data[0], size - 5);
  std::int32_t number = 0;
  for (int i = 1; i <= 4; ++i) number = static_cast<std::int32_t>((number << 8) | data[i]);
  CheckWrittenValue(bytes.substr(5, size - 5 - n), bytes.substr(size - n), number);
  return 0;
}
