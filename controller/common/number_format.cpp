/*
 * Formats doubles by printing their magnitude with %.17e, splitting that text into a digit string
 * and an exponent (Decimal), rounding the digits by hand with RoundTo and reading each decimal
 * place back with DigitAt. The three public formatters share these steps and differ in how many
 * digits they keep and how they lay them out. NaN and infinities return before ToDecimal.
 */
#include "common/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quadctl {
namespace {

// A finite value as significant decimal digits: value = d0.d1d2... x 10^exponent.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Decimal ToDecimal(double value) {
  char text[64];
  // %.17e gives 18 significant digits, e.g. 1.5 prints as 1.50000000000000000e+00. The sign comes
  // from signbit, so -0.0 counts as negative.
  std::snprintf(text, sizeof text, "%.17e", std::fabs(value));
  Decimal decimal;
  decimal.negative = std::signbit(value);
  const char* p = text;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p != '.') decimal.digits.push_back(*p);
  }
  if (*p == 'e') decimal.exponent = std::atoi(p + 1);
  return decimal;
}

// Keeps `keep` significant digits, rounding a half away from zero.
void RoundTo(Decimal& decimal, int keep) {
  // A negative keep means every kept place lies above the first digit. FormatFixed(0.0004, 2) asks
  // for -4 + 1 + 2 = -1 digits, so the value rounds to zero.
  if (keep < 0) {
    decimal.digits.clear();
    return;
  }
  if (keep >= static_cast<int>(decimal.digits.size())) return;
  const bool up = decimal.digits[static_cast<std::size_t>(keep)] >= '5';
  decimal.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  for (auto it = decimal.digits.rbegin(); it != decimal.digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  // Either all digits were nines or none were kept, so the carry becomes a new leading 1 one power
  // higher: 9.96 kept to two digits becomes "100" with exponent 1, which is 10.
  decimal.digits.insert(decimal.digits.begin(), '1');
  decimal.exponent += 1;
}

char DigitAt(const Decimal& decimal, int power) {
  // The first digit stands for 10^exponent, so 10^power sits at index exponent - power. For 123.4
  // (exponent 2), power 0 is index 2, which is '3'. Places outside the digits read as '0'.
  const int index = decimal.exponent - power;
  if (index < 0 || index >= static_cast<int>(decimal.digits.size())) return '0';
  return decimal.digits[static_cast<std::size_t>(index)];
}

bool AllZero(const std::string& digits) {
  return digits.find_first_not_of('0') == std::string::npos;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatFixed(double value, int decimals, std::string_view decimal_separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (decimals < 0) decimals = 0;
  Decimal decimal = ToDecimal(value);
  RoundTo(decimal, decimal.exponent + 1 + decimals);
  std::string text;
  // A value that rounded to zero prints without a sign: -0.0004 with two decimals gives 0.00.
  if (decimal.negative && !AllZero(decimal.digits)) text.push_back('-');
  // Integer digits run from the highest power down to 10^0, so there is always at least one.
  for (int power = decimal.exponent > 0 ? decimal.exponent : 0; power >= 0; --power) {
    text.push_back(DigitAt(decimal, power));
  }
  if (decimals > 0) {
    text.append(decimal_separator);
    for (int power = -1; power >= -decimals; --power) text.push_back(DigitAt(decimal, power));
  }
  return text;
}

std::string FormatStatistic(double value, std::string_view decimal_separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  Decimal decimal = ToDecimal(value);
  if (AllZero(decimal.digits)) return "0" + std::string(decimal_separator) + "0  E0";
  // Two significant digits. A carry raises the exponent, so 9.96e-5 prints as 1.0  E-4.
  RoundTo(decimal, 2);
  std::string text = decimal.negative ? "-" : "";
  text.push_back(decimal.digits[0]);
  text.append(decimal_separator);
  text.push_back(decimal.digits.size() > 1 ? decimal.digits[1] : '0');
  text.append("  E");
  if (decimal.exponent < 0) text.push_back('-');
  text.append(std::to_string(std::abs(decimal.exponent)));
  return text;
}

std::string FormatAxisLabel(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  Decimal decimal = ToDecimal(value);
  if (AllZero(decimal.digits)) return "0 E0";
  // One significant digit with halves rounded up: 0.25 prints as 3 E-1.
  RoundTo(decimal, 1);
  std::string text = decimal.negative ? "-" : "";
  text.push_back(decimal.digits[0]);
  text.append(" E");
  if (decimal.exponent < 0) text.push_back('-');
  text.append(std::to_string(std::abs(decimal.exponent)));
  return text;
}

}  // namespace quadctl
