#include "monitoring/log_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include "monitoring/line_reader.h"
#include "monitoring/utc_time.h"

namespace quadctl::monitoring {

namespace {

constexpr std::string_view kPrefix = "quadctl-";
constexpr std::string_view kCsvSuffix = ".csv";
constexpr std::string_view kEventsSuffix = "-events.jsonl";
constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD
// The columns every log has; the capture columns after them older logs lack.
constexpr std::size_t kColumns = kLogColumns.size();
constexpr std::size_t kAllColumns = kLogColumnTable.size();
using Fields = std::array<std::string_view, kAllColumns + 1>;

// Splits at commas into at most `max` fields; the count, or max + 1 when there are more.
std::size_t Split(std::string_view line, Fields& fields) {
  std::size_t n = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t comma = line.find(',', pos);
    if (n == fields.size()) return n;
    fields[n++] = line.substr(pos, comma == std::string_view::npos ? comma : comma - pos);
    if (comma == std::string_view::npos) return n;
    pos = comma + 1;
  }
}

bool ToFlag(std::string_view text, std::optional<bool>& out) {
  if (text.empty()) return true;
  if (text == "1" || text == "true") {
    out = true;
  } else if (text == "0" || text == "false") {
    out = false;
  } else {
    return false;
  }
  return true;
}

template <typename T>
bool ToNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Reads one field of a line into the row as its column holds it; false when the text is no such
// field. A plain field must hold a value; an optional one stays empty for an empty text.
struct FieldReader {
  std::string_view text;
  LogRow& row;

  bool operator()(UtcTimeField time) const {
    const std::optional<std::int64_t> ms = ParseUtcTime(text);
    if (ms) row.*time.member = *ms;
    return ms.has_value();
  }
  bool operator()(std::string LogRow::*member) const {
    row.*member = std::string(text);
    return !text.empty();
  }
  bool operator()(int LogRow::*member) const { return ToNumber(text, row.*member); }
  bool operator()(link::OutcomeKind LogRow::*member) const {
    const std::optional<link::OutcomeKind> outcome = ParseReadOutcome(text);
    if (outcome) row.*member = *outcome;
    return outcome.has_value();
  }
  bool operator()(std::optional<bool> LogRow::*member) const { return ToFlag(text, row.*member); }
  bool operator()(std::optional<std::string> LogRow::*member) const {
    if (!text.empty()) row.*member = std::string(text);
    return true;
  }
  template <typename T>
  bool operator()(std::optional<T> LogRow::*member) const {
    if (text.empty()) return true;
    T value{};
    if (!ToNumber(text, value)) return false;
    row.*member = value;
    return true;
  }
};

// The index of a column name in kLogColumnTable; kAllColumns when it names none.
std::size_t ColumnIndex(std::string_view name) {
  const auto it = std::find_if(kLogColumnTable.begin(), kLogColumnTable.end(),
                               [name](const LogColumn& column) { return column.name == name; });
  return static_cast<std::size_t>(it - kLogColumnTable.begin());
}

// The fields a row under `columnOf` has: one per column the header named.
std::size_t FieldCount(const std::vector<int>& columnOf) {
  return static_cast<std::size_t>(
      std::count_if(columnOf.begin(), columnOf.end(), [](int i) { return i >= 0; }));
}

// The header's column order: columnOf[k] is the field index of column k of kLogColumnTable (-1
// for a capture column the header lacks); empty when a column of kLogColumns is missing or any
// is named twice.
std::optional<std::vector<int>> HeaderColumns(std::string_view line) {
  Fields fields;
  const std::size_t n = Split(line, fields);
  if (n < kColumns || n > kAllColumns) return std::nullopt;
  std::vector<int> columnOf(kAllColumns, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = ColumnIndex(fields[i]);
    if (k == kAllColumns || columnOf[k] >= 0) return std::nullopt;
    columnOf[k] = static_cast<int>(i);
  }
  // Every column of kLogColumns must be named; only the capture columns may be missing.
  const auto required = columnOf.begin() + static_cast<std::ptrdiff_t>(kColumns);
  if (std::find(columnOf.begin(), required, -1) != required) return std::nullopt;
  return columnOf;
}

bool LooksLikeRowStart(std::string_view line) {
  return ParseUtcTime(line.substr(0, line.find(','))).has_value();
}

}  // namespace

SkippedLines& SkippedLines::operator+=(const SkippedLines& other) {
  cutRows += other.cutRows;
  foreignLines += other.foreignLines;
  extraHeaders += other.extraHeaders;
  badFiles += other.badFiles;
  return *this;
}

std::optional<LogFileName> ParseLogFileName(std::string_view name) {
  LogFileName file;
  if (name.size() > kEventsSuffix.size() && name.ends_with(kEventsSuffix)) {
    file.events = true;
    name.remove_suffix(kEventsSuffix.size());
  } else if (name.size() > kCsvSuffix.size() && name.ends_with(kCsvSuffix)) {
    name.remove_suffix(kCsvSuffix.size());
  } else {
    return std::nullopt;
  }
  if (!name.starts_with(kPrefix) || name.size() < kPrefix.size() + kDateLength + 2) {
    return std::nullopt;
  }
  const std::string_view date = name.substr(name.size() - kDateLength);
  if (name[name.size() - kDateLength - 1] != '-' || !ParseUtcTime(date)) return std::nullopt;
  file.unit =
      std::string(name.substr(kPrefix.size(), name.size() - kDateLength - 1 - kPrefix.size()));
  file.date = std::string(date);
  return file;
}

std::vector<LogFileName> ListLogFiles(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<LogFileName> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (auto file = ParseLogFileName(it->path().filename().string())) {
      file->path = it->path().string();
      files.push_back(std::move(*file));
    }
  }
  if (ec) {
    error = "cannot read " + dir + ": " + ec.message();
    return {};
  }
  std::sort(files.begin(), files.end(), [](const LogFileName& a, const LogFileName& b) {
    return std::tie(a.unit, a.date, a.events) < std::tie(b.unit, b.date, b.events);
  });
  return files;
}

std::optional<LogRow> ParseCsvRow(std::string_view line, const std::vector<int>& columnOf) {
  Fields fields;
  const std::size_t n = Split(line, fields);
  if (columnOf.size() < kColumns || columnOf.size() > kAllColumns || n != FieldCount(columnOf) ||
      std::any_of(columnOf.begin(), columnOf.end(),
                  [n](int i) { return i >= static_cast<int>(n); })) {
    return std::nullopt;
  }
  // A column the header lacks reads as an empty field.
  auto f = [&](std::size_t k) {
    return k < columnOf.size() && columnOf[k] >= 0 ? fields[static_cast<std::size_t>(columnOf[k])]
                                                   : std::string_view();
  };
  LogRow row;
  for (std::size_t k = 0; k < kAllColumns; ++k) {
    if (!std::visit(FieldReader{f(k), row}, kLogColumnTable[k].field)) return std::nullopt;
  }
  return row;
}

bool ReadCsvLog(const std::string& path, const TimeWindow& window,
                const std::function<void(const LogRow&)>& onRow, SkippedLines& skipped,
                std::string& error) {
  LineReader reader(path);
  if (!reader.IsOpen()) {
    ++skipped.badFiles;
    error = "cannot read " + path;
    return false;
  }
  std::string_view line;
  bool complete = false;
  bool tooLong = false;
  if (!reader.Next(line, complete, tooLong)) return true;  // an empty file: a day just begun
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  std::optional<std::vector<int>> columnOf = HeaderColumns(line);
  if (!columnOf || tooLong) {
    ++skipped.badFiles;
    return true;
  }
  while (reader.Next(line, complete, tooLong)) {
    if (tooLong) {
      ++skipped.foreignLines;
      continue;
    }
    std::optional<LogRow> row = complete ? ParseCsvRow(line, *columnOf) : std::nullopt;
    if (row) {
      if (window.Contains(row->timeMs)) onRow(*row);
    } else if (std::optional<std::vector<int>> again = HeaderColumns(line)) {
      // A later version appending to a file an earlier one began names its own columns.
      ++skipped.extraHeaders;
      columnOf = std::move(again);
    } else if (!complete || LooksLikeRowStart(line)) {
      ++skipped.cutRows;
    } else {
      ++skipped.foreignLines;
    }
  }
  return true;
}

}  // namespace quadctl::monitoring
