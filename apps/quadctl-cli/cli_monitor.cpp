#include "apps/quadctl-cli/cli_monitor.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "apps/quadctl-cli/cli_mer.h"
#include "common/json_text.h"
#include "monitoring/availability.h"
#include "monitoring/event_log.h"
#include "monitoring/log_file.h"
#include "monitoring/recorder.h"
#include "monitoring/report.h"

namespace quadctl::link {

namespace {

using monitoring::AvailabilityAccumulator;
using monitoring::DemodAvailability;
using monitoring::DurationText;
using monitoring::Event;

// What the run did, for its summary.
struct Tally {
  int reads = 0;
  int failedReads = 0;
  std::optional<OutcomeKind> lastFailure;
  std::int64_t rows = 0;    // recorded for the measurement log
  std::int64_t events = 0;  // recorded for the event log
};

std::string Fixed(double value, int decimals) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, r.ptr);
}

// "2026-12-08T09:58:01.250Z demod 2 tps_changed old={...} new={...}"
std::string EventText(const Event& e) {
  std::string line = monitoring::IsoUtcTime(e.timeMs) + ' ';
  line += e.demod == 0 ? std::string("unit") : "demod " + std::to_string(e.demod);
  line += ' ' + e.event;
  for (const auto& [key, value] : e.fields) line += ' ' + key + '=' + value;
  return line;
}

std::string Padded(std::string text, std::size_t width) {
  // A duration of a day or more is wider than its column; one blank still keeps it apart.
  text.append(text.size() < width ? width - text.size() : 1, ' ');
  return text;
}

std::string SnrText(const DemodAvailability& d) {
  if (!d.snrDbMin) return "-";
  return Fixed(*d.snrDbMin, 1) + " / " + Fixed(d.snrDbMedian.value_or(0), 1) + " / " +
         Fixed(*d.snrDbMax, 1) + " dB";
}

// The files of `written` that are there.
std::vector<std::string> Existing(const std::vector<std::string>& written) {
  std::vector<std::string> there;
  std::error_code ec;
  for (const std::string& path : written) {
    if (std::filesystem::is_regular_file(path, ec)) there.push_back(path);
  }
  return there;
}

// The files this run wrote lines into, one line each (a run across midnight UTC wrote two); the
// reason there are none instead, so that the summary never names a file that is not there.
void PrintLogs(std::ostream& out, const char* label, const std::vector<std::string>& written,
               std::int64_t lines, const char* nothing) {
  const std::vector<std::string> there = Existing(written);
  for (const std::string& path : there) out << label << path << '\n';
  if (!there.empty()) return;
  out << label << (lines == 0 ? std::string("none (") + nothing + ")" : std::string("none written"))
      << '\n';
}

void PrintSummary(std::ostream& out, const monitoring::Recorder& recorder,
                  const AvailabilityAccumulator& accumulator, const Tally& tally) {
  out << "monitoring of " << recorder.unit() << " ended after " << tally.reads << " reads\n";
  out << "demod  monitored  unavailable  degraded  availability  lock losses  S/N min / median / "
         "max\n";
  for (const DemodAvailability& d : accumulator.Result().demods) {
    const std::optional<double> percent = d.AvailabilityPercent();
    out << Padded(std::to_string(d.demod), 7) << Padded(DurationText(d.monitoredMs), 11)
        << Padded(DurationText(d.unavailableMs), 13) << Padded(DurationText(d.degradedMs), 10)
        << Padded(percent ? Fixed(*percent, 3) + " %" : "-", 14)
        << Padded(std::to_string(d.lockLosses), 13) << SnrText(d) << '\n';
  }
  PrintLogs(out, "measurement log: ", recorder.CsvWritten(), tally.rows, "no reads");
  PrintLogs(out, "event log: ", recorder.EventsWritten(), tally.events, "no events");
  if (recorder.lastError()) out << "not written: " << recorder.lastError()->Text() << '\n';
  out << std::flush;
}

std::string JsonOrNull(const std::optional<std::string>& text) {
  return text ? JsonString(*text) : std::string("null");
}

// The last file as "measurementLog" (null for none) and all of them as "measurementLogs".
std::string LogsJson(const std::string& key, const std::vector<std::string>& written) {
  const std::vector<std::string> there = Existing(written);
  std::string json =
      "\"" + key + "\":" + JsonOrNull(there.empty() ? std::nullopt : std::optional(there.back())) +
      ",\"" + key + "s\":[";
  for (std::size_t i = 0; i < there.size(); ++i) json += (i ? "," : "") + JsonString(there[i]);
  return json + "]";
}

std::string DemodJson(const DemodAvailability& d) {
  auto seconds = [](std::int64_t ms) { return Fixed(static_cast<double>(ms) / 1000.0, 3); };
  auto optional = [](const std::optional<double>& v, int decimals) {
    return v ? Fixed(*v, decimals) : std::string("null");
  };
  std::ostringstream o;
  o << "{\"demod\":" << d.demod << ",\"monitoredSeconds\":" << seconds(d.monitoredMs)
    << ",\"unavailableSeconds\":" << seconds(d.unavailableMs)
    << ",\"degradedSeconds\":" << seconds(d.degradedMs)
    << ",\"availabilityPercent\":" << optional(d.AvailabilityPercent(), 3)
    << ",\"lockLosses\":" << d.lockLosses << ",\"snrDbMin\":" << optional(d.snrDbMin, 2)
    << ",\"snrDbMedian\":" << optional(d.snrDbMedian, 2)
    << ",\"snrDbMax\":" << optional(d.snrDbMax, 2) << "}";
  return o.str();
}

// The summary as the run's own object after the events: ok while every read was answered,
// else the outcome of the last read that failed.
std::string SummaryJson(const CliCommand& c, const monitoring::Recorder& recorder,
                        const AvailabilityAccumulator& accumulator, const Tally& tally) {
  const std::optional<std::string> error =
      recorder.lastError() ? std::optional(recorder.lastError()->Text()) : std::nullopt;
  std::ostringstream o;
  o << "{\"ok\":" << (tally.lastFailure ? "false" : "true") << ",\"command\":\"monitor\""
    << ",\"outcome\":\"" << OutcomeName(tally.lastFailure.value_or(OutcomeKind::Ok)) << "\""
    << ",\"unit\":" << JsonString(recorder.unit()) << ",\"intervalSeconds\":" << c.intervalSeconds
    << ",\"reads\":" << tally.reads << ",\"failedReads\":" << tally.failedReads << ",\"demods\":[";
  const monitoring::AvailabilityResult result = accumulator.Result();
  for (std::size_t i = 0; i < result.demods.size(); ++i) {
    o << (i ? "," : "") << DemodJson(result.demods[i]);
  }
  o << "]," << LogsJson("measurementLog", recorder.CsvWritten()) << ","
    << LogsJson("eventLog", recorder.EventsWritten()) << ",\"notWritten\":" << JsonOrNull(error)
    << "}";
  return o.str();
}

void PrintEvents(const CliCommand& c, const std::vector<Event>& events, std::ostream& text,
                 std::ostream& json) {
  for (const Event& e : events) {
    if (c.json) {
      json << monitoring::EventJsonLine(e) << std::flush;
    } else {
      text << EventText(e) << std::endl;
    }
  }
}

// The figures of one capture measured against the constellation `received` (64QAM without it);
// the reason there are none instead.
std::optional<monitoring::CaptureFigures> Figures(int demod, const Outcome& capture,
                                                  std::optional<int> received,
                                                  std::string& reason) {
  if (!capture.capture) {
    reason = OutcomeName(capture.kind);
    return std::nullopt;
  }
  const CaptureMer mer = MeasureCaptureMer(capture.capture->decoded, std::nullopt, received);
  if (!mer.error.HasFigures()) {
    reason = quadctl::ModulationErrorText(mer.error);
    return std::nullopt;
  }
  return monitoring::CaptureFigures{demod, *mer.error.mer_db, *mer.error.evm_percent};
}

// Captures the chosen demodulators after `read`, each measured against the constellation it
// received in that read. A capture without figures is named on `err`; monitoring goes on.
std::vector<monitoring::CaptureFigures> CaptureAfter(const CliCommand& c, const ReadResult& read,
                                                     const MonitorHooks& hooks, std::ostream& err) {
  std::vector<monitoring::CaptureFigures> figures;
  for (int demod : c.captureDemods) {
    if (hooks.interrupted()) break;
    const std::optional<Outcome> outcome = hooks.capture(demod);
    if (!outcome) break;
    std::string reason;
    if (auto f = Figures(demod, *outcome, ReceivedConstellation(read, demod), reason)) {
      figures.push_back(*f);
    } else {
      err << "quadctl-cli: capture of demodulator " << demod << ": " << reason
          << " (monitoring goes on)" << std::endl;
    }
  }
  return figures;
}

}  // namespace

void RunMonitor(const CliCommand& c, const std::string& unit, const MonitorHooks& hooks,
                std::ostream& text, std::ostream& json, std::ostream& err) {
  const std::int64_t intervalMs = static_cast<std::int64_t>(c.intervalSeconds) * 1000;
  const std::int64_t durationMs = static_cast<std::int64_t>(c.durationSeconds) * 1000;
  monitoring::Recorder recorder(c.logDir, unit);
  AvailabilityAccumulator accumulator(intervalMs);
  std::optional<monitoring::WriteError> shownError;
  text << "monitoring " << unit << " every " << c.intervalSeconds << " s, logs in " << c.logDir
       << std::endl;
  const std::int64_t captureIntervalMs = c.captureIntervalSeconds * 1000;
  std::int64_t nextCaptureMs = 0;
  Tally tally;
  while (!hooks.interrupted() && (durationMs == 0 || hooks.elapsedMs() < durationMs)) {
    const std::optional<Outcome> outcome = hooks.read();
    if (!outcome) break;
    ++tally.reads;
    if (!outcome->Ok()) {
      ++tally.failedReads;
      tally.lastFailure = outcome->kind;
    }
    // The row's time is the read's, however long the captures after it take.
    const std::int64_t readUtcMs = hooks.utcNowMs();
    std::vector<monitoring::CaptureFigures> figures;
    if (!c.captureDemods.empty() && outcome->read && hooks.elapsedMs() >= nextCaptureMs) {
      figures = CaptureAfter(c, *outcome->read, hooks, err);
      while (nextCaptureMs <= hooks.elapsedMs()) nextCaptureMs += captureIntervalMs;
    }
    recorder.Record(*outcome, readUtcMs, figures);
    for (const monitoring::LogRow& row : recorder.rows()) accumulator.Add(row);
    tally.rows += static_cast<std::int64_t>(recorder.rows().size());
    tally.events += static_cast<std::int64_t>(recorder.events().size());
    PrintEvents(c, recorder.events(), text, json);
    // Each new reason once, not once a second; monitoring goes on either way.
    if (recorder.lastError() && recorder.lastError() != shownError) {
      err << "quadctl-cli: " << recorder.lastError()->Text() << " (monitoring goes on)"
          << std::endl;
    }
    shownError = recorder.lastError();
    std::int64_t next = static_cast<std::int64_t>(tally.reads) * intervalMs;
    if (durationMs != 0) next = std::min(next, durationMs);
    hooks.pause(next - hooks.elapsedMs());
  }
  recorder.Close();
  PrintSummary(text, recorder, accumulator, tally);
  if (c.json) json << SummaryJson(c, recorder, accumulator, tally) << std::endl;
}

}  // namespace quadctl::link
