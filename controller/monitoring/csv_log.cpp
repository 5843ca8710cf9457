#include "monitoring/csv_log.h"

#include <charconv>
#include <utility>

namespace quadctl::monitoring {

namespace {

void Field(std::string& line, const std::optional<bool>& value) {
  line += ',';
  if (value) line += *value ? '1' : '0';
}

void Field(std::string& line, const std::optional<double>& value) {
  line += ',';
  if (value) line += LogNumber(*value);
}

template <typename Integer>
void Field(std::string& line, const std::optional<Integer>& value) {
  line += ',';
  if (value) line += std::to_string(*value);
}

// The TPS texts never hold a comma or a quote, so they need no quoting.
void Field(std::string& line, const std::optional<std::string>& value) {
  line += ',';
  if (value) line += *value;
}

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
  for (std::string_view column : kLogColumns) {
    if (!line.empty()) line += ',';
    line += column;
  }
  for (std::string_view column : kCaptureLogColumns) line += "," + std::string(column);
  return line + '\n';
}

std::string CsvLine(const LogRow& row) {
  std::string line = IsoUtcTime(row.timeMs);
  // An address never holds a comma; the unit field is written as it is.
  line += ',' + row.unit + ',' + std::to_string(row.demod) + ',';
  line += ReadOutcomeName(row.outcome);
  Field(line, row.present);
  Field(line, row.powered);
  Field(line, row.tpsDecoderLock);
  Field(line, row.timeRecoveryLock);
  Field(line, row.frequencyRecoveryLock);
  Field(line, row.demodulationGood);
  Field(line, row.locked);
  Field(line, row.snrDb);
  Field(line, row.berViterbi);
  Field(line, row.berReedSolomon);
  Field(line, row.rsCount);
  Field(line, row.digitalGainDb);
  Field(line, row.frequencyErrorHz);
  Field(line, row.timeErrorPpm);
  Field(line, row.constellation);
  Field(line, row.codeRateHp);
  Field(line, row.codeRateLp);
  Field(line, row.guardInterval);
  Field(line, row.transmissionMode);
  Field(line, row.hierarchy);
  Field(line, row.frequencyKhz);
  Field(line, row.merDb);
  Field(line, row.evmPercent);
  return line + '\n';
}

CsvLog::CsvLog(std::string dir, std::string unit)
    : file_(std::move(dir), std::move(unit), ".csv", CsvHeader()) {}

std::optional<WriteError> CsvLog::Write(const LogRow& row) {
  return file_.Append(row.timeMs, CsvLine(row));
}

}  // namespace quadctl::monitoring
