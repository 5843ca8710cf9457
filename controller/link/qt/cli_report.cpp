/*
 * Builds a monitoring report from the command's log folder and time window, then prints it as JSON
 * or text. If the command names a PNG, an injected writer may also draw the report to that file.
 * Returns 0 on success, or 1 with a message on `err`.
 */
#include "link/qt/cli_report.h"

namespace quadctl::link {

int RunReport(const CliCommand& c, const ReportPngWriter& writePng, std::ostream& out,
              std::ostream& err) {
  monitoring::ReportRequest request;
  request.logDir = c.logDir;
  request.window.fromMs = c.fromMs;
  request.window.toMs = c.toMs;
  // An empty unit leaves the request's default unit in place.
  if (!c.unit.empty()) request.unit = c.unit;
  std::string error;
  const std::optional<monitoring::Report> report = monitoring::BuildReport(request, error);
  if (!report) {
    err << "quadctl-cli: report: " << error << "\n";
    return 1;
  }
  if (c.json) {
    out << monitoring::ReportJson(*report) << "\n";
  } else {
    out << monitoring::ReportText(*report);
  }
  // By this point the report has already been printed, so a later PNG failure still leaves that
  // output behind.
  if (c.png.empty()) return 0;
  if (!writePng) {
    err << "quadctl-cli: report: this build cannot draw " << c.png << "\n";
    return 1;
  }
  // The writer returns an error text on failure and nullopt on success.
  if (const std::optional<std::string> failed = writePng(request, *report, c.png)) {
    err << "quadctl-cli: report: " << *failed << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quadctl::link
