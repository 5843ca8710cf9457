// The scan's results as the operator and other tools read them: a line per channel and a summary
// table, JSON Lines, CSV, the dvbv5 channel file of the Linux DVB tools, and the found multiplexes
// as channel slots. The JSON keys and the CSV columns come from one column table.
#pragma once

#include <string>
#include <vector>

#include "config/channel_model.h"
#include "scan/scan_result.h"

namespace quadctl::scan {

// "UHF 34 578.167 MHz 64QAM 2/3 1/4 8k": the band, the channel, the multiplex's centre on the
// raster and its TPS (the nominal centre for one not found, without TPS).
std::string ChannelIdentifier(const std::string& bandLabel, const ChannelResult& result);

// One line per channel as it completes; a found one begins with "* ".
std::string ChannelLine(const std::string& bandLabel, const ChannelResult& result);
// The found multiplexes as a table, or a line saying none was found.
std::string SummaryTable(const std::string& bandLabel, const std::vector<ChannelResult>& results);

// One JSON object on one line: "command" "scan" and every column.
std::string ChannelJson(const ChannelResult& result);
std::string SummaryJson(const ScanSummary& summary);

std::string CsvHeader();
std::string CsvRow(const ChannelResult& result);

// The found multiplexes as [CHANNEL] sections, in the order given.
std::string Dvbv5Text(const std::vector<ChannelResult>& results);

// The slots of demodulator `demod` fill from 1 up (slot 0 is what the last read brought back).
inline constexpr int kFirstFillSlot = 1;
inline constexpr int kFillSlotCount = kSlotCount - kFirstFillSlot;

// Writes the found multiplexes into slots 1 to 9 of `record` in frequency order, each named by
// its ChannelIdentifier; with more than nine, the nine of the best S/N. Slots beyond those found
// keep what they held. Returns the found multiplexes that did not fit.
std::vector<ChannelResult> FillSlots(ConfigRecord& record, const std::string& bandLabel,
                                     const std::vector<ChannelResult>& results);

}  // namespace quadctl::scan
