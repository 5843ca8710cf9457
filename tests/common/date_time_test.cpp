#include "common/date_time.h"

#include <gtest/gtest.h>

namespace quadctl {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

TEST(CalendarTest, DaysSinceTheUnixEpochAndTheirDates) {
  EXPECT_EQ(DaysSinceUnixEpoch(1970, 1, 1), 0);
  EXPECT_EQ(DaysSinceUnixEpoch(1899, 12, 30), -25569);
  EXPECT_EQ(DaysSinceUnixEpoch(2026, 12, 7), 20794);
  EXPECT_EQ(DaysSinceUnixEpoch(2024, 3, 1) - DaysSinceUnixEpoch(2024, 2, 28), 2);
  EXPECT_EQ(DateTimeOfUnixMs(20794 * kMsPerDay + 86'399'999),
            (LocalDateTime{2026, 12, 7, 23, 59, 59, 999}));
  // Before 1970 a time still falls on its own day, counted forward from that day's midnight.
  EXPECT_EQ(DateTimeOfUnixMs(-1), (LocalDateTime{1969, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(DateTimeOfUnixMs(-25569 * kMsPerDay + 6 * 3'600'000),
            (LocalDateTime{1899, 12, 30, 6, 0, 0, 0}));
}

TEST(CalendarTest, OnlyDaysThatExistInTheirMonthAreValid) {
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_TRUE(IsValidDate(0, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(2026, 4, 31));
  EXPECT_FALSE(IsValidDate(2026, 0, 1));
  EXPECT_FALSE(IsValidDate(2026, 1, 0));
  // Fields that would wrap into range in chrono's narrow year, month and day.
  EXPECT_FALSE(IsValidDate(2026, 1, 257));
  EXPECT_FALSE(IsValidDate(2026, 257, 1));
  EXPECT_FALSE(IsValidDate(2026 + 65536, 1, 1));
  EXPECT_FALSE(IsValidDateTime({2026 + 65536, 1, 1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace quadctl
