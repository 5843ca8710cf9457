/*
 * Turns channel results, the summary and progress into plain text for the scan window's table,
 * status line and time label. TableCells fills a fixed array indexed by TableColumn through Put,
 * leaving a cell empty where its value does not apply, and TPS codes become names through
 * protocol::TpsCodeName.
 */
#include "scan/scan_table.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "protocol/tps_codes.h"

namespace quadctl::scan {

namespace {

using protocol::TpsField;

std::string Format(const char* format, double value) {
  char text[48];
  // snprintf cuts longer text to fit the 48-character buffer.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string TpsCell(const ChannelResult& r, TpsField field, int ScanTps::*code) {
  if (!r.tps) return {};
  // The member pointer picks the one TPS code; no TPS leaves the cell empty, an unnamed code shows
  // "?".
  const std::optional<std::string_view> name = protocol::TpsCodeName(field, (*r.tps).*code);
  return name ? std::string(*name) : std::string("?");
}

void Put(TableRow& row, TableColumn column, std::string text) {
  row[static_cast<std::size_t>(column)] = std::move(text);
}

}  // namespace

TableRow TableCells(const ChannelResult& r) {
  TableRow row;
  Put(row, TableColumn::Channel, r.channel.name);
  // The channel's nominal centre, not the measured one.
  Put(row, TableColumn::CentreMhz, Format("%.3f", KhzOfSteps(r.channel.centreSteps) / 1000.0));
  Put(row, TableColumn::Demod, std::to_string(r.demod));
  // A found multiplex shows "found" instead of its stage.
  Put(row, TableColumn::LockStage, r.found ? "found" : std::string(LockStageName(r.lockStage)));
  if (r.lockStage >= LockStage::Time) Put(row, TableColumn::SnrDb, Format("%.1f", r.snrDb));
  if (r.found) {
    Put(row, TableColumn::OffsetKhz, Format("%+.1f", r.OffsetKhz()));
    Put(row, TableColumn::BerViterbi, Format("%.1e", r.berViterbi));
    Put(row, TableColumn::BerReedSolomon, Format("%.1e", r.berReedSolomon));
  }
  Put(row, TableColumn::Constellation,
      TpsCell(r, TpsField::Constellation, &ScanTps::constellation));
  Put(row, TableColumn::CodeRateHp, TpsCell(r, TpsField::CodeRate, &ScanTps::codeRateHp));
  Put(row, TableColumn::CodeRateLp, TpsCell(r, TpsField::CodeRate, &ScanTps::codeRateLp));
  Put(row, TableColumn::GuardInterval,
      TpsCell(r, TpsField::GuardInterval, &ScanTps::guardInterval));
  Put(row, TableColumn::TransmissionMode,
      TpsCell(r, TpsField::TransmissionMode, &ScanTps::transmissionMode));
  Put(row, TableColumn::Seconds, Format("%.1f", r.seconds));
  return row;
}

const std::string& Cell(const TableRow& row, TableColumn column) {
  return row[static_cast<std::size_t>(column)];
}

std::string SummaryLine(const ScanSummary& summary) {
  std::string restored;
  // Builds "1, 2, 3"; an empty list shows "none".
  for (int d : summary.restored) restored += (restored.empty() ? "" : ", ") + std::to_string(d);
  return std::string(ScanOutcomeName(summary.outcome)) + ": " + std::to_string(summary.tried) +
         " tried, " + std::to_string(summary.found) + " found in " +
         Format("%.1f", summary.seconds) + " s; restored " +
         (restored.empty() ? std::string("none") : restored);
}

std::string TimeLeftText(const ScanProgress& progress) {
  if (progress.done >= progress.total) return {};
  // 84.24 s rounds up to "about 85 s left".
  return "about " + Format("%.0f", std::ceil(progress.secondsLeft)) + " s left";
}

}  // namespace quadctl::scan
