// Any double through the picture and statistics formats; the texts must read back as the value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/number_format.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The fixed text read back must lie within half a last digit of the value.
void CheckFixed(double value, int decimals) {
  const std::string text = quadctl::FormatFixed(value, decimals);
  Require(text.find('.') == (decimals > 0 ? text.size() - 1 - decimals : std::string::npos));
  const double back = std::strtod(text.c_str(), nullptr);
  const double half = 0.5 * std::pow(10.0, -decimals);
  Require(std::fabs(back - value) <= half * (1 + 1e-9) + std::fabs(value) * 1e-15);
}

// Mantissa "d.d" with the leading digit 1..9, and within half a last digit of the value.
void CheckStatistic(double value) {
  const std::string text = quadctl::FormatStatistic(value);
  const std::size_t e = text.find("  E");
  Require(e != std::string::npos);
  if (value == 0) return;
  const std::string mantissa = text.substr(0, e);
  const double m = std::fabs(std::strtod(mantissa.c_str(), nullptr));
  Require(m >= 1.0 && m < 10.0);
  const double back = std::strtod((mantissa + "e" + text.substr(e + 3)).c_str(), nullptr);
  const double half = 0.05 * std::pow(10.0, std::floor(std::log10(std::fabs(back))));
  Require(std::fabs(back - value) <= half * (1 + 1e-9));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double) + 1) return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  const int decimals = data[sizeof value] % 4;
  if (!std::isfinite(value)) {
    Require(quadctl::FormatFixed(value, decimals).find("N") != std::string::npos);
    return 0;
  }
  // Keep the fixed texts short and the statistics away from the subnormal range.
  if (std::fabs(value) < 1e15) CheckFixed(value, decimals);
  if (value == 0 || (std::fabs(value) > 1e-300 && std::fabs(value) < 1e300)) {
    CheckStatistic(value);
  }
  quadctl::FormatAxisLabel(value);
  return 0;
}
