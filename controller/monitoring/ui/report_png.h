// The report's picture (quadctl-cli report --png): the trend chart of each reported unit over
// its whole monitored span, drawn as the Trends window draws.
#pragma once

#include <QSize>
#include <optional>
#include <string>

#include "monitoring/report.h"

namespace quadctl::monitoring::ui {

inline constexpr QSize kReportPngSize{1600, 900};

// Writes `path`, or with several units one file per unit named <path without .png>-<unit>.png.
// The error text when a file could not be written. Needs a QGuiApplication.
std::optional<std::string> WriteReportPng(const ReportRequest& request, const Report& report,
                                          const std::string& path);

}  // namespace quadctl::monitoring::ui
