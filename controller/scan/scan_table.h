// The scan's results as a window shows them: one row of cells per channel tried, and the line
// that sums a finished scan up. Plain text, so any shell can lay it out its own way.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "scan/scan_result.h"
#include "scan/scan_session.h"

namespace quadctl::scan {

enum class TableColumn {
  Channel,
  CentreMhz,
  Demod,
  LockStage,
  OffsetKhz,
  SnrDb,
  Constellation,
  CodeRateHp,
  CodeRateLp,
  GuardInterval,
  TransmissionMode,
  BerViterbi,
  BerReedSolomon,
  Seconds,
};
inline constexpr std::size_t kTableColumnCount = 14;
inline constexpr std::array<std::string_view, kTableColumnCount> kTableHeadings = {
    "Channel", "MHz", "Demod", "Lock", "Offset kHz",  "S/N dB", "Constellation",
    "HP",      "LP",  "Guard", "Mode", "BER Viterbi", "BER RS", "Time s"};

using TableRow = std::array<std::string, kTableColumnCount>;

// The channel's nominal centre, then what was received: the offset, BER and TPS only for a found
// multiplex, the S/N from time recovery on (before it the unit reports none worth reading).
TableRow TableCells(const ChannelResult& result);
const std::string& Cell(const TableRow& row, TableColumn column);

// "completed: 6 tried, 2 found in 5.2 s; restored 1, 2, 3".
std::string SummaryLine(const ScanSummary& summary);
// "about 25 s left"; empty when nothing is left.
std::string TimeLeftText(const ScanProgress& progress);

}  // namespace quadctl::scan
