// A log file per unit and UTC day, appended one whole line per write: the measurement log and
// the event log both write through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl::monitoring {

// "2026-12-08T09:58:01.250Z" for a UTC time in milliseconds since 1970-01-01.
std::string IsoUtcTime(std::int64_t utcMs);
// "2026-12-08": the UTC date of that time.
std::string UtcDate(std::int64_t utcMs);

// A log that could not be written: the path it was written to and the system's reason.
struct WriteError {
  std::string path;
  std::string reason;
  // "cannot write <path>: <reason>"
  std::string Text() const;
  bool operator==(const WriteError&) const = default;
};

class DailyFile {
 public:
  // Files are <dir>/quadctl-<unit>-<UTC date><suffix>; a new file begins with `header` (a whole
  // line, or empty for none).
  DailyFile(std::string dir, std::string unit, std::string suffix, std::string header);
  ~DailyFile();
  DailyFile(const DailyFile&) = delete;
  DailyFile& operator=(const DailyFile&) = delete;

  // Appends `line` (ending in a newline) with one write to the file of its own UTC date, so a
  // clock stepping back still writes in arrival order. A failure is retried at the next line.
  std::optional<WriteError> Append(std::int64_t utcMs, std::string_view line);
  // The file of that UTC time.
  std::string PathFor(std::int64_t utcMs) const;
  // The file written last (empty before the first line).
  const std::string& path() const { return path_; }
  // Every file a line went into, in the order first written: a run across midnight has two.
  const std::vector<std::string>& written() const { return written_; }
  void Close();

 private:
  std::optional<WriteError> Open(const std::string& path);

  std::string dir_;
  std::string unit_;
  std::string suffix_;
  std::string header_;
  std::string path_;
  std::vector<std::string> written_;
  int fd_ = -1;
};

}  // namespace quadctl::monitoring
