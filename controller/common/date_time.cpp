#include "common/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace quadctl {

namespace {

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && IsLeap(y)) return 29;
  return kDays[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochOffsetDays = -25569;
constexpr int64_t kMsPerDay = 86400000;

}  // namespace

bool IsValidDateTime(const LocalDateTime& dt) {
  if (dt.year < 1 || dt.year > 9999 || dt.month < 1 || dt.month > 12) return false;
  if (dt.day < 1 || dt.day > DaysInMonth(dt.year, dt.month)) return false;
  return dt.hour >= 0 && dt.hour < 24 && dt.minute >= 0 && dt.minute < 60 && dt.second >= 0 &&
         dt.second < 60 && dt.millisecond >= 0 && dt.millisecond < 1000;
}

double ToDayCount(const LocalDateTime& dt) {
  const int64_t days =
      DaysFromCivil(dt.year, static_cast<unsigned>(dt.month), static_cast<unsigned>(dt.day)) -
      kEpochOffsetDays;
  const int64_t ms = ((int64_t{dt.hour} * 60 + dt.minute) * 60 + dt.second) * 1000 + dt.millisecond;
  // Before the epoch the fraction still counts forward from midnight, as the day-count type does.
  const double fraction = static_cast<double>(ms) / kMsPerDay;
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<LocalDateTime> FromDayCount(double days) {
  if (!std::isfinite(days) || days < -693593.0 || days >= 2958466.0) return std::nullopt;
  const double whole = std::trunc(days);
  int64_t ms = std::llround(std::fabs(days - whole) * kMsPerDay);
  int64_t day = static_cast<int64_t>(whole);
  if (ms >= kMsPerDay) {  // rounding reached the next midnight, one calendar day later
    ms -= kMsPerDay;      // (before the epoch too: the fraction counts forward there)
    ++day;
  }
  LocalDateTime dt;
  CivilFromDays(day + kEpochOffsetDays, dt.year, dt.month, dt.day);
  dt.millisecond = static_cast<int>(ms % 1000);
  dt.second = static_cast<int>(ms / 1000 % 60);
  dt.minute = static_cast<int>(ms / 60000 % 60);
  dt.hour = static_cast<int>(ms / 3600000);
  if (!IsValidDateTime(dt)) return std::nullopt;
  return dt;
}

LocalDateTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  LocalDateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  dt.millisecond = static_cast<int>(ms < 0 ? 0 : ms);
  return dt;
}

}  // namespace quadctl
