// Calendar dates and times (proleptic Gregorian): the local date and time, the day-count form
// used on the wire, and the calendar of the UTC times the logs write.
#pragma once

#include <cstdint>
#include <optional>

namespace quadctl {

struct LocalDateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  bool operator==(const LocalDateTime&) const = default;
};

// True when every field is inside its calendar range (years 1..9999).
bool IsValidDateTime(const LocalDateTime& dt);

// True when the day exists in that month of that year (years -32767..32767).
bool IsValidDate(int year, int month, int day);

// Days since 1970-01-01 of a valid date.
std::int64_t DaysSinceUnixEpoch(int year, int month, int day);

// The date and time of day of a count of milliseconds since 1970-01-01 00:00, in the zone that
// count is in (UTC for the logs); a time before 1970 falls on the day it is in, not the next.
LocalDateTime DateTimeOfUnixMs(std::int64_t ms);

// Days since 30 December 1899 00:00 with the time of day as the fraction.
double ToDayCount(const LocalDateTime& dt);

// Inverse of ToDayCount, rounded to the millisecond; nullopt outside years 1..9999 or for NaN.
std::optional<LocalDateTime> FromDayCount(double days);

// The current local date and time of this machine.
LocalDateTime LocalNow();

}  // namespace quadctl
