#include "monitoring/log_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "monitoring/line_reader.h"
#include "monitoring/utc_time.h"

namespace quadctl::monitoring {

namespace {

constexpr std::string_view kPrefix = "quadctl-";
constexpr std::string_view kCsvSuffix = ".csv";
constexpr std::string_view kEventsSuffix = "-events.jsonl";
constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD
constexpr std::size_t kColumns = kLogColumns.size();

// Splits at commas into at most `max` fields; the count, or max + 1 when there are more.
std::size_t Split(std::string_view line, std::array<std::string_view, kColumns + 1>& fields) {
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
bool ToNumber(std::string_view text, std::optional<T>& out) {
  if (text.empty()) return true;
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

void ToText(std::string_view text, std::optional<std::string>& out) {
  if (!text.empty()) out = std::string(text);
}

// The header's column order: columnOf[k] is the field index of kLogColumns[k]; empty when a
// column is missing or named twice.
std::optional<std::vector<int>> HeaderColumns(std::string_view line) {
  std::array<std::string_view, kColumns + 1> fields;
  const std::size_t n = Split(line, fields);
  if (n != kColumns) return std::nullopt;
  std::vector<int> columnOf(kColumns, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const auto it = std::find(kLogColumns.begin(), kLogColumns.end(), fields[i]);
    if (it == kLogColumns.end()) return std::nullopt;
    int& slot = columnOf[static_cast<std::size_t>(it - kLogColumns.begin())];
    if (slot >= 0) return std::nullopt;
    slot = static_cast<int>(i);
  }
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
  std::array<std::string_view, kColumns + 1> fields;
  if (Split(line, fields) != kColumns || columnOf.size() != kColumns) return std::nullopt;
  auto f = [&](std::size_t k) { return fields[static_cast<std::size_t>(columnOf[k])]; };
  LogRow row;
  const auto time = ParseUtcTime(f(0));
  std::optional<int> demod;
  const auto outcome = ParseReadOutcome(f(3));
  if (!time || !ToNumber(f(2), demod) || !demod || !outcome || f(1).empty()) return std::nullopt;
  row.timeMs = *time;
  row.unit = std::string(f(1));
  row.demod = *demod;
  row.outcome = *outcome;
  const bool ok = ToFlag(f(4), row.present) && ToFlag(f(5), row.powered) &&
                  ToFlag(f(6), row.tpsDecoderLock) && ToFlag(f(7), row.timeRecoveryLock) &&
                  ToFlag(f(8), row.frequencyRecoveryLock) && ToFlag(f(9), row.demodulationGood) &&
                  ToFlag(f(10), row.locked) && ToNumber(f(11), row.snrDb) &&
                  ToNumber(f(12), row.berViterbi) && ToNumber(f(13), row.berReedSolomon) &&
                  ToNumber(f(14), row.rsCount) && ToNumber(f(15), row.digitalGainDb) &&
                  ToNumber(f(16), row.frequencyErrorHz) && ToNumber(f(17), row.timeErrorPpm) &&
                  ToNumber(f(24), row.frequencyKhz);
  if (!ok) return std::nullopt;
  ToText(f(18), row.constellation);
  ToText(f(19), row.codeRateHp);
  ToText(f(20), row.codeRateLp);
  ToText(f(21), row.guardInterval);
  ToText(f(22), row.transmissionMode);
  ToText(f(23), row.hierarchy);
  return row;
}

bool ReadCsvLog(const std::string& path, const TimeWindow& window,
                const std::function<void(const LogRow&)>& onRow, SkippedLines& skipped,
                std::string& error) {
  LineReader reader(path);
  if (!reader.is_open()) {
    ++skipped.badFiles;
    error = "cannot read " + path;
    return false;
  }
  std::string_view line;
  bool complete = false;
  bool tooLong = false;
  if (!reader.Next(line, complete, tooLong)) return true;  // an empty file: a day just begun
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  const std::optional<std::vector<int>> columnOf = HeaderColumns(line);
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
    } else if (HeaderColumns(line)) {
      ++skipped.extraHeaders;
    } else if (!complete || LooksLikeRowStart(line)) {
      ++skipped.cutRows;
    } else {
      ++skipped.foreignLines;
    }
  }
  return true;
}

}  // namespace quadctl::monitoring
