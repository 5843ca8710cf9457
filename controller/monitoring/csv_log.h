// The measurement log: one CSV row per demodulator and read, a file per unit and UTC day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitoring/log_file.h"
#include "monitoring/log_row.h"

namespace quadctl::monitoring {

// The header line: the names of kLogColumnTable, comma-separated, with its newline.
std::string CsvHeader();
// One row as its CSV line with its newline: flags as 1 and 0, numbers with "." whatever the
// locale, empty fields where the row has no value.
std::string CsvLine(const LogRow& row);
// A number as the logs write it: "." as decimal point, up to ten significant digits.
std::string LogNumber(double value);

class CsvLog {
 public:
  // Writes to <dir>/quadctl-<unit>-<UTC date>.csv.
  CsvLog(std::string dir, std::string unit);

  // Writes the row whole, to the file of the row's own UTC date.
  std::optional<WriteError> Write(const LogRow& row);
  const std::string& path() const { return file_.path(); }
  const std::vector<std::string>& written() const { return file_.written(); }
  std::string PathFor(std::int64_t utcMs) const { return file_.PathFor(utcMs); }
  void Close() { file_.Close(); }

 private:
  DailyFile file_;
};

}  // namespace quadctl::monitoring
