#pragma once

#include <string>
#include <string_view>

namespace quadctl {

// Fixed-point picture formats with one mandatory integer digit: "#0.0" and "####0.0" are
// decimals = 1, "######0" is decimals = 0. Halves round away from zero on the value's
// 18 significant digits (so -414062.5 gives "-414063"); a result of zero carries no sign.
// Infinite and NaN values give "INF", "-INF" and "NAN".
std::string FormatFixed(double value, int decimals, std::string_view decimal_separator = ".");

// The statistics format "0.0  E-0": one digit, the separator, one digit, two blanks, "E",
// a minus only for a negative exponent, the exponent without leading zeros.
// 1e-7 gives "1.0  E-7", 0.000123 gives "1.2  E-4", 0 gives "0.0  E0".
std::string FormatStatistic(double value, std::string_view decimal_separator = ".");

// The chart axis label format "0 E-0": 1e-7 gives "1 E-7", 0.5 gives "5 E-1".
std::string FormatAxisLabel(double value);

}  // namespace quadctl
