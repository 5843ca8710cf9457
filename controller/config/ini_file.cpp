/*
 * Reads, edits and writes settings files while keeping their text. Each line is stored raw; key
 * lines also keep their trimmed key. Lines are grouped into sections whose header line is kept
 * verbatim, and section 0 holds the headerless lines before the first header. Load reads a bounded
 * regular file and hands it to Parse. Lookups compare section and key names case-insensitively.
 * WriteString rewrites or inserts lines, Serialize rejoins them with the file's own newline, and
 * SaveAtomically renames a fully written temporary file over the target.
 */
#include "config/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

namespace quadctl {

namespace {

// Larger files are not settings files; refusing them keeps reading bounded.
constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

unsigned char FoldCase(unsigned char c) {
  // ASCII lower-case letters map to upper case.
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // Windows-1252 lower-case Latin letters 0xE0..0xFE, except the division sign 0xF7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

// A line break inside a key or value would become extra lines on save, so breaks turn into blanks.
std::string OneLine(std::string_view s) {
  std::string out(s);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::optional<int32_t> ParseInt32(std::string_view s) {
  bool negative = false;
  // The sign comes before any radix prefix: "-$10" reads as -16.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // "$" or "0x" selects hexadecimal. "0x" with nothing after it stays decimal and fails on the
  // 'x'.
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  int64_t value = 0;
  // int64 holds values past INT32_MAX until the range check. from_chars accepts a further '-', as
  // in "--5", and value < 0 refuses it; trailing text fails the end check.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
  if (negative) value = -value;
  // Hexadecimal text names a bit pattern, so $FFFFFFFF reads as -1.
  if (base == 16 && !negative && value <= 0xFFFFFFFFLL) value = static_cast<int32_t>(value);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as a failure, so the loop cannot spin without progress.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The folder whose entry the rename changes: "settings.ini" gives "." and "/x" gives "/".
std::string ParentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Bytes are compared after folding, so names of different lengths never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

IniFile IniFile::Parse(std::string_view bytes) {
  IniFile ini;
  // FindSection never matches this section, so keys here cannot be read or written by name.
  ini.sections_.push_back(Section{});  // lines before the first header
  const auto first_break = bytes.find('\n');
  // The first line break picks the style: CRLF if a '\r' precedes it, otherwise LF. Text with no
  // '\n' at all, including empty text, gets CRLF.
  ini.newline_ =
      (first_break != std::string_view::npos && first_break > 0 && bytes[first_break - 1] == '\r')
          ? "\r\n"
          : (first_break == std::string_view::npos ? "\r\n" : "\n");
  // Serialize writes a final newline only when this holds.
  ini.ends_with_newline_ = bytes.empty() || bytes.back() == '\n';
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    auto end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    // The next line starts after the '\n'. Every trailing '\r' of this line is dropped next, so
    // CRLF and LF files read alike.
    pos = end + 1;
    while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view trimmed = Trim(raw);
    if (!trimmed.empty() && trimmed.front() == '[') {
      const auto close = trimmed.find(']');
      Section section;
      // The name is the trimmed text between '[' and the first ']', or the rest of the line when
      // there is no ']': "[ Main " gives "Main".
      section.name = std::string(Trim(
          trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
      // The header is written back verbatim, including anything after ']'.
      section.header = std::string(raw);
      ini.sections_.push_back(std::move(section));
      continue;
    }
    Line line;
    line.raw = std::string(raw);
    const auto eq = raw.find('=');
    if (eq != std::string_view::npos) {
      line.key = std::string(Trim(raw.substr(0, eq)));
      // A line like "=x" has an empty key, so it stays plain text and is never matched.
      line.is_key = !line.key.empty();
    }
    ini.sections_.back().lines.push_back(std::move(line));
  }
  return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
  // Non-blocking, so that a named pipe chosen as the settings file is refused instead of
  // waiting for a writer; regular files read as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Only regular files within the size limit are read; directories, pipes and devices are refused
  // here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > kMaxFileSize) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // The file may grow after fstat, so the running total is checked again.
    if (bytes.size() > kMaxFileSize) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return Parse(bytes);
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  // Index 0 is skipped. With duplicate headers, the first one wins.
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (EqualsIgnoreCase(sections_[i].name, name)) return &sections_[i];
  }
  return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  // Shares the const lookup. The pointer stays valid only until a section is added to sections_.
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindKey(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return nullptr;
  for (const Line& line : s->lines) {
    // The first matching key line wins; later duplicates are never read or rewritten.
    if (line.is_key && EqualsIgnoreCase(line.key, key)) return &line;
  }
  return nullptr;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
  const Line* line = FindKey(section, key);
  if (line == nullptr) return std::string(default_value);
  // The value is the trimmed text after the first '='. Key lines always contain one, because Parse
  // set is_key only then.
  std::string_view value = Trim(std::string_view(line->raw).substr(line->raw.find('=') + 1));
  // One pair of matching quotes is removed, so "'a b'" gives a b, while a mismatched pair stays as
  // it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t default_value) const {
  // A missing key gives the default, and so does text that ParseInt32 refuses.
  if (!HasKey(section, key)) return default_value;
  return ParseInt32(ReadString(section, key, "")).value_or(default_value);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string clean_key = OneLine(Trim(key));
  const std::string clean_value = OneLine(value);
  // A blank or empty key writes nothing.
  if (clean_key.empty()) return;
  // Parse always creates section 0, but an IniFile built otherwise may not have it. Adding it
  // keeps index 0 the headerless section that FindSection skips.
  if (sections_.empty()) sections_.push_back(Section{});
  Section* s = FindSection(section);
  if (s == nullptr) {
    Section added;
    added.name = OneLine(Trim(section));
    added.header = "[" + added.name + "]";
    sections_.push_back(std::move(added));
    // Taken after push_back, because the push may move every section.
    s = &sections_.back();
  }
  for (Line& line : s->lines) {
    if (line.is_key && EqualsIgnoreCase(line.key, clean_key)) {
      // The stored key spelling is kept, but the original spacing around '=' is replaced.
      line.raw = line.key + "=" + clean_value;
      return;
    }
  }
  // New keys go after the section's last non-empty line, so blank separators stay last.
  auto at = s->lines.end();
  while (at != s->lines.begin() && Trim(std::prev(at)->raw).empty()) --at;
  // Example: lines "a=1" and "" get the new key between them.
  s->lines.insert(at, Line{clean_key + "=" + clean_value, clean_key, true});
  // Any added key makes the saved text end with a newline.
  ends_with_newline_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

std::string IniFile::Serialize() const {
  std::string out;
  bool first = true;
  // Lines are joined with newline_ between them, with none before the first.
  auto add = [&](const std::string& line) {
    if (!first) out += newline_;
    out += line;
    first = false;
  };
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    // Section 0 has no header line; every other section writes its header before its lines.
    if (i > 0) add(sections_[i].header);
    for (const Line& line : sections_[i].lines) add(line.raw);
  }
  // The trailing newline is added only if something was written.
  if (!first && ends_with_newline_) out += newline_;
  return out;
}

bool IniFile::SaveAtomically(const std::string& path) const {
  const std::string content = Serialize();
  // mkstemp fills in the XXXXXX in place and creates a new file beside the target, so the rename
  // stays on one file system.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat old {};
  // An existing file keeps its permission bits; otherwise the new file gets 0644 instead of
  // mkstemp's 0600.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  // The data reaches the disk before the rename makes it visible under the real name.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  // The close runs even after an earlier failure, so the descriptor is always released.
  ok = (::close(fd) == 0) && ok;
  // rename replaces the target in one step, so readers see either the old or the new content.
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  // On any failure the temporary file is removed and the target is left untouched.
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dir = ::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // best effort: the rename is already visible
    ::close(dir);
  }
  return true;
}

}  // namespace quadctl
