// quadctl-cli scan at its edges: the band and settings from the command line, and the printing
// and files of what the scan found.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "apps/quadctl-cli/cli_options.h"
#include "scan/scan_session.h"

namespace quadctl::link {

struct ScanSetup {
  std::string bandLabel;
  scan::ScanSettings settings;
  std::string error;  // non-empty: a usage error (exit 2)
};

// The band (built in or a file), narrowed to --channels, with the offsets, demodulators and
// dwell of the command.
ScanSetup PrepareScan(const CliCommand& c);

class ScanPrinter {
 public:
  // Text goes to `text`, JSON Lines to `json`, failures to write to `err`.
  ScanPrinter(const CliCommand& c, std::string bandLabel, std::ostream& text, std::ostream& json,
              std::ostream& err);

  void Message(const std::string& message);
  void Channel(const scan::ChannelResult& result);
  // "[12/49] 2 found, about 25 s left", ending in a carriage return, for a terminal.
  static std::string ProgressLine(const scan::ScanProgress& progress, int found);
  // The summary (table or JSON object), then the files the command asked for. False when one of
  // them could not be written. The slots are filled only after a completed scan.
  bool Finish(const scan::ScanSession& session, const std::string& settingsPath);

 private:
  bool WriteFile(const std::string& path, const std::string& content);
  bool FillSettingsSlots(const scan::ScanSession& session, const std::string& settingsPath);

  const CliCommand& command_;
  std::string bandLabel_;
  std::ostream& text_;
  std::ostream& json_;
  std::ostream& err_;
};

}  // namespace quadctl::link
