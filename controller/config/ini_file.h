// INI file with the observable behaviour of the private-profile functions: section and key names
// match without regard to case, missing keys give defaults, writing keeps every other line as it
// was. Text is kept as raw bytes (Windows-1252 in the settings file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl {

class IniFile {
 public:
  IniFile() = default;

  // Parses any bytes; lines that are neither "[section]" nor "key=value" are kept as they are.
  static IniFile Parse(std::string_view bytes);
  // nullopt when the file does not exist or cannot be read.
  static std::optional<IniFile> Load(const std::string& path);

  // Value of the first matching key, blanks around it and one pair of enclosing quotes removed.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // Decimal (or $/0x hexadecimal) 32-bit integer; anything else gives the default.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  // Replaces the first matching key's value in place, or appends the key to its section, or
  // appends the section to the file. Line breaks in names and values become blanks.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // The file's bytes.
  std::string Serialize() const;

  // Writes Serialize() to a temporary file beside path and renames it over path, so path holds
  // either the old or the new content. On failure returns false, leaves path untouched and
  // removes the temporary file.
  bool SaveAtomically(const std::string& path) const;

 private:
  struct Line {
    std::string raw;  // without line break
    std::string key;  // trimmed key of a "key=value" line; empty otherwise
    bool is_key = false;
  };
  struct Section {
    std::string name;    // trimmed, without brackets; empty for lines before the first header
    std::string header;  // raw header line
    std::vector<Line> lines;
  };

  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  const Line* FindKey(std::string_view section, std::string_view key) const;

  std::vector<Section> sections_;
  std::string newline_ = "\r\n";
  bool ends_with_newline_ = true;
};

// Windows-1252-aware case-insensitive comparison (ASCII and Latin letters).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace quadctl
