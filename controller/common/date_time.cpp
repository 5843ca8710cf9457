/*
 * Converts between the calendar fields of LocalDateTime and two numeric forms: milliseconds since
 * 1970-01-01, and a fractional day count since 1899-12-30, both on std::chrono's proleptic
 * Gregorian calendar. ToDayCount goes through DaysSinceUnixEpoch and shifts the result by
 * kEpochOffsetDays. FromDayCount undoes that shift, splits the milliseconds with DateTimeOfUnixMs
 * and rejects whatever IsValidDateTime refuses. Only LocalNow reads the clock and the machine's
 * time zone.
 */
#include "common/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace quadctl {

namespace {

namespace chrono = std::chrono;

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochOffsetDays =
    chrono::sys_days{chrono::year{1899} / 12 / 30}.time_since_epoch().count();
constexpr int64_t kMsPerDay = 86400000;

}  // namespace

bool IsValidDate(int year, int month, int day) {
  // chrono's year, month and day keep only as many bits as their ranges need: a value outside
  // them would wrap into range before ok() sees it.
  if (year < -32767 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return chrono::year_month_day{chrono::year{year}, chrono::month{static_cast<unsigned>(month)},
                                chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

int64_t DaysSinceUnixEpoch(int year, int month, int day) {
  // Callers must pass a date that IsValidDate accepts, since chrono leaves the day count of an
  // impossible date unspecified.
  return chrono::sys_days{chrono::year{year} / month / day}.time_since_epoch().count();
}

LocalDateTime DateTimeOfUnixMs(int64_t ms) {
  const chrono::sys_time<chrono::milliseconds> time{chrono::milliseconds{ms}};
  // floor rather than truncation puts a negative count on the day before: ms = -1 gives 1969-12-31
  // 23:59:59.999.
  const chrono::sys_days date = chrono::floor<chrono::days>(time);
  const chrono::year_month_day ymd{date};
  // time - date always lies in [0, one day), so every hh_mm_ss part is non-negative.
  const chrono::hh_mm_ss<chrono::milliseconds> ofDay{time - date};
  LocalDateTime dt;
  dt.year = static_cast<int>(ymd.year());
  dt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  dt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  dt.hour = static_cast<int>(ofDay.hours().count());
  dt.minute = static_cast<int>(ofDay.minutes().count());
  dt.second = static_cast<int>(ofDay.seconds().count());
  dt.millisecond = static_cast<int>(ofDay.subseconds().count());
  return dt;
}

bool IsValidDateTime(const LocalDateTime& dt) {
  if (dt.year < 1 || dt.year > 9999 || !IsValidDate(dt.year, dt.month, dt.day)) return false;
  return dt.hour >= 0 && dt.hour < 24 && dt.minute >= 0 && dt.minute < 60 && dt.second >= 0 &&
         dt.second < 60 && dt.millisecond >= 0 && dt.millisecond < 1000;
}

double ToDayCount(const LocalDateTime& dt) {
  // kEpochOffsetDays is negative, so subtracting it moves the origin back: 1970-01-01 gives 25569.
  const int64_t days = DaysSinceUnixEpoch(dt.year, dt.month, dt.day) - kEpochOffsetDays;
  const int64_t ms = ((int64_t{dt.hour} * 60 + dt.minute) * 60 + dt.second) * 1000 + dt.millisecond;
  // Before the epoch the fraction still counts forward from midnight, as the day-count type does.
  const double fraction = static_cast<double>(ms) / kMsPerDay;
  // Example: day -1 at 12:00 gives -1 - 0.5 = -1.5, not -0.5.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<LocalDateTime> FromDayCount(double days) {
  if (!std::isfinite(days) || days < -693593.0 || days >= 2958466.0) return std::nullopt;
  const double whole = std::trunc(days);
  // On both sides of the epoch the fraction's magnitude is the time of day: -1.5 gives whole -1
  // and 43200000 ms.
  int64_t ms = std::llround(std::fabs(days - whole) * kMsPerDay);
  int64_t day = static_cast<int64_t>(whole);
  if (ms >= kMsPerDay) {  // rounding reached the next midnight, one calendar day later
    ms -= kMsPerDay;      // (before the epoch too: the fraction counts forward there)
    ++day;
  }
  // Adding kEpochOffsetDays turns the count back into days since 1970: 25569.5 gives 0 days plus
  // 43200000 ms, which is noon.
  const LocalDateTime dt = DateTimeOfUnixMs((day + kEpochOffsetDays) * kMsPerDay + ms);
  if (!IsValidDateTime(dt)) return std::nullopt;
  return dt;
}

LocalDateTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The clock's sub-second part. A clock before 1970 gives a negative remainder, and that is
  // clamped to 0 below.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  LocalDateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  // tm_sec may be 60 during a leap second; capping it at 59 keeps the result inside
  // IsValidDateTime's ranges.
  dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  dt.millisecond = static_cast<int>(ms < 0 ? 0 : ms);
  return dt;
}

}  // namespace quadctl
