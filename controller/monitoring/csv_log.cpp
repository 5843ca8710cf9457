#include "monitoring/csv_log.h"

#include <charconv>
#include <utility>
#include <variant>

namespace quadctl::monitoring {

namespace {

void Put(std::string& line, bool value) {
  line += value ? '1' : '0';
}

void Put(std::string& line, double value) {
  line += LogNumber(value);
}

template <typename Integer>
void Put(std::string& line, Integer value) {
  line += std::to_string(value);
}

// Neither an address nor a TPS text ever holds a comma or a quote, so they need no quoting.
void Put(std::string& line, const std::string& value) {
  line += value;
}

// Appends one field of the row as its column writes it.
struct FieldWriter {
  std::string& line;
  const LogRow& row;

  void operator()(UtcTimeField time) const { line += IsoUtcTime(row.*time.member); }
  void operator()(link::OutcomeKind LogRow::*member) const {
    line += link::OutcomeName(row.*member);
  }
  template <typename T>
  void operator()(T LogRow::*member) const {
    Put(line, row.*member);
  }
  template <typename T>
  void operator()(std::optional<T> LogRow::*member) const {
    if (const std::optional<T>& value = row.*member) Put(line, *value);
  }
};

}  // namespace

std::string LogNumber(double value) {
  // to_chars ignores the C and C++ locales, unlike printf and streams.
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
  return std::string(text, result.ptr);
}

std::string CsvHeader() {
  std::string line;
  for (const LogColumn& column : kLogColumnTable) {
    if (!line.empty()) line += ',';
    line += column.name;
  }
  return line + '\n';
}

std::string CsvLine(const LogRow& row) {
  std::string line;
  for (const LogColumn& column : kLogColumnTable) {
    if (&column != kLogColumnTable.data()) line += ',';
    std::visit(FieldWriter{line, row}, column.field);
  }
  return line + '\n';
}

CsvLog::CsvLog(std::string dir, std::string unit)
    : file_(std::move(dir), std::move(unit), ".csv", CsvHeader()) {}

std::optional<WriteError> CsvLog::Write(const LogRow& row) {
  return file_.Append(row.timeMs, CsvLine(row));
}

}  // namespace quadctl::monitoring
