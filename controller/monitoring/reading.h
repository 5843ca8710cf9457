// The measurement log's rows of one read: one LogRow per demodulator, from the read's typed
// outcome, at the time the caller took it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/outcome.h"
#include "monitoring/log_row.h"
#include "status/demod_status.h"

namespace quadctl::monitoring {

// The four rows of a read outcome (demodulators 1..4); a failed read gives four rows with only
// time, unit, demod and outcome. Empty for any other cycle, or a superseded read.
std::vector<LogRow> ReadingRows(const link::Outcome& outcome, const std::string& unit,
                                std::int64_t utcMs);

// The rows of a read that failed with `outcome`, for the controller's reads and the exporter's
// polls alike: demodulators 1..4, each with only time, unit, demod and outcome.
std::array<LogRow, 4> FailedReadRows(const std::string& unit, link::OutcomeKind outcome,
                                     std::int64_t utcMs);

// The MER and EVM of a capture of demodulator `demod` (1..4), taken with a read.
struct CaptureFigures {
  int demod = 0;
  double merDb = 0.0;
  double evmPercent = 0.0;
};

// Puts each capture's figures on its demodulator's row; rows of other demodulators, and captures
// without a row, are left alone.
void AddCaptureFigures(std::vector<LogRow>& rows, std::span<const CaptureFigures> captures);

// One demodulator's row of a good read.
LogRow DemodRow(const DemodStatus& status, const std::string& unit, std::int64_t utcMs);

// The TPS texts of the log: "QPSK"/"16QAM"/"64QAM", "1/2".."7/8" ("h05".."h07" for the codes
// without a rate), "1/32".."1/4", "2k"/"8k".
std::string ConstellationText(int code);
std::string CodeRateText(int code);
std::string GuardIntervalText(int code);
std::string TransmissionModeText(bool mode8k);

}  // namespace quadctl::monitoring
