// The report as text for a terminal and as JSON for scripts; numbers with "." whatever the
// locale.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "monitoring/log_file.h"
#include "monitoring/report.h"

namespace quadctl::monitoring {

namespace {

// std::to_chars writes "." regardless of the locale. Digits that do not fit the buffer give
// "null", which also reads as JSON null.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("null");
}

std::string Seconds(std::int64_t ms) {
  // E.g. 1500 ms gives "1.500".
  return Fixed(static_cast<double>(ms) / 1000.0, 3);
}

// `none` is what an absent value prints: "-" in the text table, "null" in JSON.
std::string Optional(const std::optional<double>& value, int decimals, const char* none) {
  return value ? Fixed(*value, decimals) : std::string(none);
}

// "12-08 09:58:01": the period columns of the text table, the year being in the title.
std::string ShortTime(const std::optional<std::int64_t>& ms) {
  if (!ms) return "-";
  const std::string iso = IsoUtcTime(*ms);
  // Relies on IsoUtcTime's fixed layout: characters 5..9 are month-day and 11..18 are the time of
  // day.
  return iso.substr(5, 5) + " " + iso.substr(11, 8);
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Gives an ISO string, or JSON null when the time is absent.
std::string TimeJson(const std::optional<std::int64_t>& ms) {
  return ms ? Quoted(IsoUtcTime(*ms)) : std::string("null");
}

// The attribute lets the compiler check each call's arguments against its format string.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts a longer line at 255 characters and always terminates the buffer.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer) + "\n";
}

void UnitText(std::ostringstream& out, const UnitReport& unit) {
  // intervalMs / 1000 is integer division; intervals judged by JudgeIntervalMs are 1000 or 3000
  // ms.
  out << "Unit " << unit.unit << "  (" << unit.rows << " rows, read every "
      << unit.intervalMs / 1000 << " s, " << unit.events.size() << " events; times UTC)\n";
  // The header's field widths match the row format below, so the columns line up.
  out << Line("%-6s %-14s %-14s %12s %12s %12s %9s", "Demod", "From", "To", "Monitored",
              "Unavailable", "Degraded", "Avail %");
  for (const DemodAvailability& d : unit.availability.demods) {
    out << Line("%-6d %-14s %-14s %12s %12s %12s %9s", d.demod, ShortTime(d.firstMs).c_str(),
                ShortTime(d.lastMs).c_str(), DurationText(d.monitoredMs).c_str(),
                DurationText(d.unavailableMs).c_str(), DurationText(d.degradedMs).c_str(),
                Optional(d.AvailabilityPercent(), 3, "-").c_str());
  }
  // A second table per unit, again one row per demodulator, holds the outage and S/N figures.
  out << Line("%-6s %11s %14s %-14s %8s %8s %8s", "Demod", "Lock losses", "Longest outage",
              "Outage start", "S/N min", "median", "max dB");
  for (const DemodAvailability& d : unit.availability.demods) {
    out << Line("%-6d %11d %14s %-14s %8s %8s %8s", d.demod, d.lockLosses,
                DurationText(d.longestOutageMs).c_str(), ShortTime(d.longestOutageStartMs).c_str(),
                Optional(d.snrDbMin, 2, "-").c_str(), Optional(d.snrDbMedian, 2, "-").c_str(),
                Optional(d.snrDbMax, 2, "-").c_str());
  }
}

std::string DemodJson(const DemodAvailability& d) {
  std::ostringstream out;
  // Times are written as ISO strings, durations in seconds to the millisecond, percent to 3
  // decimals and dB to 2 decimals. Absent values are JSON null.
  out << "{\"demod\":" << d.demod << ",\"monitoredFrom\":" << TimeJson(d.firstMs)
      << ",\"monitoredTo\":" << TimeJson(d.lastMs)
      << ",\"monitoredSeconds\":" << Seconds(d.monitoredMs)
      << ",\"unavailableSeconds\":" << Seconds(d.unavailableMs)
      << ",\"degradedSeconds\":" << Seconds(d.degradedMs)
      << ",\"availabilityPercent\":" << Optional(d.AvailabilityPercent(), 3, "null")
      << ",\"lockLosses\":" << d.lockLosses
      << ",\"longestOutageSeconds\":" << Seconds(d.longestOutageMs)
      << ",\"longestOutageStart\":" << TimeJson(d.longestOutageStartMs)
      << ",\"snrDbMin\":" << Optional(d.snrDbMin, 2, "null")
      << ",\"snrDbMedian\":" << Optional(d.snrDbMedian, 2, "null")
      << ",\"snrDbMax\":" << Optional(d.snrDbMax, 2, "null") << "}";
  return out.str();
}

std::string EventJson(const EventRecord& e) {
  std::string out = "{\"time\":" + TimeJson(e.timeMs) + ",\"demod\":" + std::to_string(e.demod) +
                    ",\"event\":" + Quoted(e.event);
  // When outcome is empty, the key is left out rather than written as "".
  if (!e.outcome.empty()) out += ",\"outcome\":" + Quoted(e.outcome);
  return out + "}";
}

}  // namespace

std::string DurationText(std::int64_t ms) {
  // To the nearest second, so the report and `monitor` show the same spell alike.
  const std::int64_t s = (std::max<std::int64_t>(ms, 0) + 500) / 1000;
  char buffer[48];
  if (s >= 86400) {
    std::snprintf(buffer, sizeof buffer, "%lldd %02lld:%02lld:%02lld",
                  static_cast<long long>(s / 86400), static_cast<long long>(s / 3600 % 24),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  } else {
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  }
  return buffer;
}

std::string ReportText(const Report& report) {
  std::ostringstream out;
  out << "Availability of " << report.logDir;
  // Each window bound appears only when the request set it.
  if (report.window.fromMs) out << " from " << IsoUtcTime(*report.window.fromMs);
  if (report.window.toMs) out << " to " << IsoUtcTime(*report.window.toMs);
  out << "\n";
  if (report.units.empty()) out << "No readings in these logs.\n";
  for (const UnitReport& unit : report.units) {
    out << "\n";
    UnitText(out, unit);
  }
  const SkippedLines& s = report.skipped;
  // The total and its breakdown come from the same SkippedLines.
  out << "\nSkipped lines: " << s.Total() << " (" << s.cutRows << " cut rows, " << s.foreignLines
      << " foreign lines, " << s.extraHeaders
      << " repeated headers); files without a log header: " << s.badFiles << "\n";
  for (const std::string& e : report.errors) out << e << "\n";
  return out.str();
}

std::string ReportJson(const Report& report) {
  std::ostringstream out;
  out << "{\"logDir\":" << Quoted(report.logDir) << ",\"from\":" << TimeJson(report.window.fromMs)
      << ",\"to\":" << TimeJson(report.window.toMs) << ",\"units\":[";
  // In every array of the output, a comma goes before each element but the first.
  for (std::size_t u = 0; u < report.units.size(); ++u) {
    const UnitReport& unit = report.units[u];
    out << (u ? "," : "") << "{\"unit\":" << Quoted(unit.unit)
        << ",\"intervalSeconds\":" << unit.intervalMs / 1000 << ",\"rows\":" << unit.rows
        << ",\"demods\":[";
    for (std::size_t d = 0; d < unit.availability.demods.size(); ++d) {
      out << (d ? "," : "") << DemodJson(unit.availability.demods[d]);
    }
    out << "],\"events\":[";
    for (std::size_t e = 0; e < unit.events.size(); ++e) {
      out << (e ? "," : "") << EventJson(unit.events[e]);
    }
    out << "]}";
  }
  const SkippedLines& s = report.skipped;
  // Closes the units array, then writes the totals; skippedFiles is SkippedLines::badFiles, the
  // files without a log header.
  out << "],\"skippedLines\":" << s.Total() << ",\"cutRows\":" << s.cutRows
      << ",\"foreignLines\":" << s.foreignLines << ",\"repeatedHeaders\":" << s.extraHeaders
      << ",\"skippedFiles\":" << s.badFiles << ",\"errors\":[";
  for (std::size_t e = 0; e < report.errors.size(); ++e) {
    out << (e ? "," : "") << Quoted(report.errors[e]);
  }
  out << "]}";
  return out.str();
}

}  // namespace quadctl::monitoring
