/*
 * Writes the report's picture. For each unit it rebuilds the trend from the logs and saves one
 * PNG: into `path` itself when there is one unit, else under a per-unit name. With no units, a
 * blank chart still goes to `path`. The first failure ends the loop, and files saved before it
 * stay.
 */
#include "monitoring/ui/report_png.h"

#include <QString>

#include "monitoring/report_trend.h"
#include "monitoring/ui/trend_chart.h"

namespace quadctl::monitoring::ui {

namespace {

QString UnitPath(const QString& path, const std::string& unit) {
  // E.g. "report.png" with unit "u1" gives "report-u1.png".
  const QString stem = path.endsWith(".png", Qt::CaseInsensitive) ? path.chopped(4) : path;
  return stem + "-" + QString::fromStdString(unit) + ".png";
}

}  // namespace

std::optional<std::string> WriteReportPng(const ReportRequest& request, const Report& report,
                                          const std::string& path) {
  const QString file = QString::fromStdString(path);
  if (report.units.empty()) {
    if (SaveTrendPng(TrendData{}, kReportPngSize, file)) return std::nullopt;
    return "cannot write " + path;
  }
  for (const UnitReport& unit : report.units) {
    std::string error;
    const TrendData data = ReportTrend(request, unit, kReportPngSize.width(), error);
    if (!error.empty()) return error;
    // A single unit keeps the exact path the caller gave.
    const QString target = report.units.size() == 1 ? file : UnitPath(file, unit.unit);
    if (!SaveTrendPng(data, kReportPngSize, target)) return "cannot write " + target.toStdString();
  }
  return std::nullopt;
}

}  // namespace quadctl::monitoring::ui
