// quadctl-cli report: the availability report of a log folder, as a text table or JSON. It
// reads files only: no settings file, nothing sent.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "apps/quadctl-cli/cli_options.h"
#include "monitoring/report.h"

namespace quadctl::link {

// Draws the report's chart into a PNG file; the error text when it could not. The program sets
// it where it can draw (it needs Qt); the request lets it read the rows again for the curves.
using ReportPngWriter = std::function<std::optional<std::string>(
    const monitoring::ReportRequest& request, const monitoring::Report& report,
    const std::string& path)>;

// Exit status: 0 the report was printed (and drawn), 1 the folder could not be read, the unit
// asked for has no readings there or the picture was not written. The report goes to `out`
// (with --json one object, also when it fails), errors to `err`.
int RunReport(const CliCommand& c, const ReportPngWriter& writePng, std::ostream& out,
              std::ostream& err);

}  // namespace quadctl::link
