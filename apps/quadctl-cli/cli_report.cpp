#include "apps/quadctl-cli/cli_report.h"

#include <algorithm>

#include "common/json_text.h"
#include "monitoring/log_file.h"

namespace quadctl::link {

namespace {

// The keys every command's object begins with, then `members` (without braces, may be empty).
std::string ReportObject(std::string_view outcome, const std::string& members) {
  std::string out = std::string("{\"ok\":") + (outcome == "ok" ? "true" : "false") +
                    ",\"command\":\"report\",\"outcome\":" + JsonString(outcome);
  if (!members.empty()) out += "," + members;
  return out + "}";
}

// The reason on `err`; with --json also the object on `out`, so a reader of standard output
// learns that there is no report.
int Fail(const CliCommand& c, std::string_view outcome, const std::string& reason,
         std::ostream& out, std::ostream& err) {
  err << "quadctl-cli: report: " << reason << "\n";
  if (c.json) out << ReportObject(outcome, "\"error\":" + JsonString(reason)) << "\n";
  return 1;
}

bool HasReadings(const monitoring::Report& report) {
  return std::any_of(report.units.begin(), report.units.end(),
                     [](const monitoring::UnitReport& u) { return u.rows > 0; });
}

std::string NoReadingsText(const CliCommand& c) {
  std::string text = "no readings of " + c.unit + " in " + c.logDir;
  if (c.fromMs) text += " from " + monitoring::IsoUtcTime(*c.fromMs);
  if (c.toMs) text += " before " + monitoring::IsoUtcTime(*c.toMs);
  return text;
}

}  // namespace

int RunReport(const CliCommand& c, const ReportPngWriter& writePng, std::ostream& out,
              std::ostream& err) {
  monitoring::ReportRequest request;
  request.logDir = c.logDir;
  request.window.fromMs = c.fromMs;
  request.window.toMs = c.toMs;
  if (!c.unit.empty()) request.unit = c.unit;
  std::string error;
  const std::optional<monitoring::Report> report = monitoring::BuildReport(request, error);
  if (!report) return Fail(c, "log_dir_unreadable", error, out, err);
  // A unit asked for by name and not found is most likely a mistyped address.
  if (!c.unit.empty() && !HasReadings(*report)) {
    return Fail(c, "no_readings", NoReadingsText(c), out, err);
  }
  std::optional<std::string> pngError;
  if (!c.png.empty()) {
    pngError = writePng ? writePng(request, *report, c.png)
                        : std::optional<std::string>("this build cannot draw " + c.png);
  }
  if (c.json) {
    const std::string reportJson = monitoring::ReportJson(*report);
    std::string members = reportJson.substr(1, reportJson.size() - 2);
    if (pngError) members += ",\"error\":" + JsonString(*pngError);
    out << ReportObject(pngError ? "png_not_written" : "ok", members) << "\n";
  } else {
    out << monitoring::ReportText(*report);
  }
  if (!pngError) return 0;
  err << "quadctl-cli: report: " << *pngError << "\n";
  return 1;
}

}  // namespace quadctl::link
