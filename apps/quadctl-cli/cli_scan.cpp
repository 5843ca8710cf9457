/*
 * Turns a scan command's options into a band and scan settings, then prints and saves what a scan
 * session found. PrepareScan runs first and yields either the settings or a usage error. A
 * ScanPrinter then takes messages and channel results as the scan runs, and through Finish the
 * summary and the files the command asked for. Files are written through a temporary so that no
 * reader sees half a file, and the settings file changes only when fillSlots is set and the scan
 * completed.
 */
#include "apps/quadctl-cli/cli_scan.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/regional_formats.h"
#include "config/settings.h"
#include "scan/scan_export.h"

namespace quadctl::link {

ScanSetup PrepareScan(const CliCommand& c) {
  ScanSetup setup;
  scan::BandResult band = scan::LoadBand(c.band);
  // The narrowed band replaces the loaded one, so a bad --channels range fails the same way as a
  // bad band.
  if (band.plan && !c.channels.empty()) band = scan::NarrowBand(*band.plan, c.channels);
  if (!band.plan) {
    setup.error = band.error.message;
    return setup;
  }
  setup.bandLabel = band.plan->label;
  setup.settings.channels = band.plan->channels;
  setup.settings.offsets = c.offsets;
  setup.settings.demods = c.demods;
  // Zero or less keeps the dwell the scan settings already carry.
  if (c.dwellMs > 0) setup.settings.dwell = scan::ScanTime{c.dwellMs};
  return setup;
}

// The printer keeps references to the command and the three streams, so they must outlive it.
ScanPrinter::ScanPrinter(const CliCommand& c, std::string bandLabel, std::ostream& text,
                         std::ostream& json, std::ostream& err)
    : command_(c), bandLabel_(std::move(bandLabel)), text_(text), json_(json), err_(err) {}

void ScanPrinter::Message(const std::string& message) {
  text_ << "scan: " << message << std::endl;
}

void ScanPrinter::Channel(const scan::ChannelResult& result) {
  if (command_.json) {
    json_ << scan::ChannelJson(result) << std::endl;
  } else {
    text_ << scan::ChannelLine(bandLabel_, result) << std::endl;
  }
}

std::string ScanPrinter::ProgressLine(const scan::ScanProgress& progress, int found) {
  char line[96];
  std::snprintf(line, sizeof line, "[%d/%d] %d found, about %.0f s left\r", progress.done,
                progress.total, found, std::ceil(progress.secondsLeft));
  return line;
}

bool ScanPrinter::Finish(const scan::ScanSession& session, const std::string& settingsPath) {
  const scan::ScanSummary& summary = session.summary();
  if (command_.json) {
    json_ << scan::SummaryJson(summary) << std::endl;
  } else {
    text_ << scan::SummaryTable(bandLabel_, session.results());
    std::string restored;
    // The restored demodulators as a comma list: 1 and 3 give "1,3".
    for (int d : summary.restored) restored += (restored.empty() ? "" : ",") + std::to_string(d);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", summary.seconds);
    text_ << "scan: " << scan::ScanOutcomeName(summary.outcome) << ", " << summary.tried
          << " tried, " << summary.found << " found, " << seconds << " s, restored "
          << (restored.empty() ? "none" : restored) << std::endl;
  }
  bool ok = true;
  if (!command_.csv.empty()) {
    std::string csv = scan::CsvHeader();
    for (const scan::ChannelResult& r : session.results()) csv += scan::CsvRow(r);
    // ok is the right operand, so each requested file is still attempted after an earlier one
    // failed.
    ok = WriteFile(command_.csv, csv) && ok;
  }
  if (!command_.dvbv5.empty()) {
    ok = WriteFile(command_.dvbv5, scan::Dvbv5Text(session.results())) && ok;
  }
  if (command_.fillSlots) ok = FillSettingsSlots(session, settingsPath) && ok;
  return ok;
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool ScanPrinter::WriteFile(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    // The state is checked after the flush, so an error while writing the content is caught before
    // the rename.
    if (!out) {
      err_ << "quadctl-cli: cannot write " << path << std::endl;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    // The temporary is removed when the rename fails, so no ".part" file stays behind.
    std::filesystem::remove(temporary, ec);
    err_ << "quadctl-cli: cannot write " << path << std::endl;
    return false;
  }
  return true;
}

// Read afresh, so that only the filled slots change; SaveSettings writes atomically and keeps
// every key it does not own.
bool ScanPrinter::FillSettingsSlots(const scan::ScanSession& session,
                                    const std::string& settingsPath) {
  if (!session.summary().Ok()) {
    Message("slots not filled: the scan did not complete");
    // An incomplete scan is not a write failure, so Finish still reports success.
    return true;
  }
  const FixedRegionalFormats formats('.');
  Settings settings;
  LoadSettings(settingsPath, formats, settings);
  std::vector<scan::ChannelResult> rest;
  for (int d : session.scanDemods()) {
    rest = scan::FillSlots(settings.records[static_cast<std::size_t>(d - 1)], bandLabel_,
                           session.results());
  }
  const SaveResult saved = SaveSettings(settingsPath, formats, settings, LocalNow());
  if (!saved.ok) {
    err_ << "quadctl-cli: " << saved.status_text << std::endl;
    return false;
  }
  // Channels without a slot are reported only after the save succeeded.
  for (const scan::ChannelResult& r : rest) {
    Message("no slot left for " + scan::ChannelIdentifier(bandLabel_, r));
  }
  return true;
}

}  // namespace quadctl::link
