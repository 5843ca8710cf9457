/*
 * Checks the text forms of numbers. FormatStatistic gives a one-decimal mantissa, two spaces, then
 * E and the exponent. FormatFixed gives fixed decimals with halves rounded away from zero and no
 * negative zero. FormatAxisLabel gives a one-digit mantissa. An optional separator argument
 * replaces the decimal point.
 */
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace quadctl {
namespace {

TEST(StatisticFormatTest, MantissaExponentAndRounding) {
  EXPECT_EQ(FormatStatistic(1e-7), "1.0  E-7");
  EXPECT_EQ(FormatStatistic(0.000123), "1.2  E-4");
  // 1/1310721 is about 7.63e-7, which rounds to 7.6.
  EXPECT_EQ(FormatStatistic(1.0 / 1310721.0), "7.6  E-7");
  EXPECT_EQ(FormatStatistic(0.1), "1.0  E-1");
  EXPECT_EQ(FormatStatistic(0.01), "1.0  E-2");
  EXPECT_EQ(FormatStatistic(1e-9), "1.0  E-9");
  EXPECT_EQ(FormatStatistic(12.5), "1.3  E1");      // half rounds up
  // The mantissa 9.96 rounds to 10.0, so it becomes 1.0 and the exponent rises from -5 to -4.
  EXPECT_EQ(FormatStatistic(9.96e-5), "1.0  E-4");  // carry into the exponent
  EXPECT_EQ(FormatStatistic(0.0126975), "1.3  E-2");
  EXPECT_EQ(FormatStatistic(3.5), "3.5  E0");
  // Zero gets exponent 0 rather than an exponent taken from a logarithm of zero.
  EXPECT_EQ(FormatStatistic(0.0), "0.0  E0");
  EXPECT_EQ(FormatStatistic(-2.5e-3), "-2.5  E-3");
  EXPECT_EQ(FormatStatistic(1.2e-12, ","), "1,2  E-12");
  EXPECT_EQ(FormatStatistic(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(FixedFormatTest, PictureFormatsRoundHalvesAwayFromZero) {
  EXPECT_EQ(FormatFixed(2.998, 1), "3.0");
  EXPECT_EQ(FormatFixed(24.104, 1), "24.1");
  EXPECT_EQ(FormatFixed(0.0, 1), "0.0");
  EXPECT_EQ(FormatFixed(-1.0, 1), "-1.0");
  EXPECT_EQ(FormatFixed(62.75, 1), "62.8");
  EXPECT_EQ(FormatFixed(0.25, 1), "0.3");
  EXPECT_EQ(FormatFixed(-0.04, 1), "0.0");  // no "-0.0"
  EXPECT_EQ(FormatFixed(0.96, 1), "1.0");
  EXPECT_EQ(FormatFixed(99.96, 1), "100.0");
  EXPECT_EQ(FormatFixed(-176.907, 1, ","), "-176,9");
  // The half goes away from zero, so -414062.5 becomes -414063.
  EXPECT_EQ(FormatFixed(-414062.5, 0), "-414063");
  EXPECT_EQ(FormatFixed(414049.86, 0), "414050");
  EXPECT_EQ(FormatFixed(0.4, 0), "0");
  EXPECT_EQ(FormatFixed(0.5, 0), "1");
  EXPECT_EQ(FormatFixed(1e20, 0), "100000000000000000000");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 1), "-INF");
}

TEST(AxisLabelFormatTest, OneDigitMantissa) {
  EXPECT_EQ(FormatAxisLabel(1e-7), "1 E-7");
  EXPECT_EQ(FormatAxisLabel(0.5), "5 E-1");
  EXPECT_EQ(FormatAxisLabel(0.01), "1 E-2");
}

}  // namespace
}  // namespace quadctl
