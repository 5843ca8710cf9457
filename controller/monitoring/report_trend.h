// The report's picture data: the trend of one unit of a report, its measurement logs read again
// (streamed) with the curves thinned to the picture's width, and the events the report holds.
#pragma once

#include <string>

#include "monitoring/report.h"
#include "monitoring/trend.h"

namespace quadctl::monitoring {

// At most two samples per series and column of `columns` across the unit's monitored span.
// Empty with `error` set when the folder cannot be read.
TrendData ReportTrend(const ReportRequest& request, const UnitReport& unit, int columns,
                      std::string& error);

}  // namespace quadctl::monitoring
