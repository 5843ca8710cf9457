// The system locale's formats as the settings file and the reports use them: what is written
// must read back, in any locale.
#include <gtest/gtest.h>

#include "apps/quadctl/qt_regional_formats.h"

namespace quadctl::ui {
namespace {

TEST(QtRegionalFormats, DatesAndTimesReadBackInEveryLocale) {
  const LocalDateTime saved{2026, 12, 7, 21, 5, 9, 0};
  const LocalDateTime epoch{};  // 30 December 1899, a never-programmed block
  for (const char* name : {"C", "en_US", "de_DE", "hu_HU", "ja_JP"}) {
    // An unknown name falls back to the C locale, which would test C five times.
    ASSERT_EQ(QLocale(name).name().toStdString(), name);
    const QtRegionalFormats formats{QLocale(name)};
    EXPECT_TRUE(formats.dateFormat().contains("yyyy")) << name;
    EXPECT_FALSE(formats.timeFormat().contains('t')) << name;
    const auto back = formats.ParseDateTime(formats.FormatDateTime(saved));
    ASSERT_TRUE(back.has_value()) << name << " " << formats.FormatDateTime(saved);
    EXPECT_EQ(*back, saved) << name;
    const auto old = formats.ParseDateTime(formats.FormatDateTime(epoch));
    ASSERT_TRUE(old.has_value()) << name;
    EXPECT_EQ(old->year, 1899) << name;
  }
  EXPECT_FALSE(QtRegionalFormats(QLocale("C")).ParseDateTime("0").has_value());
}

TEST(QtRegionalFormats, DecimalSeparatorFollowsTheLocale) {
  ASSERT_EQ(QLocale("en_US").name().toStdString(), "en_US");
  EXPECT_EQ(QtRegionalFormats(QLocale("en_US")).DecimalSeparator(), '.');
  EXPECT_EQ(QtRegionalFormats(QLocale("de_DE")).DecimalSeparator(), ',');
}

}  // namespace
}  // namespace quadctl::ui
