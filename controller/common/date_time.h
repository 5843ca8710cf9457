// Local calendar date and time, and the day-count form used on the wire.
#pragma once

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

// Days since 30 December 1899 00:00 with the time of day as the fraction.
double ToDayCount(const LocalDateTime& dt);

// Inverse of ToDayCount, rounded to the millisecond; nullopt outside years 1..9999 or for NaN.
std::optional<LocalDateTime> FromDayCount(double days);

// The current local date and time of this machine.
LocalDateTime LocalNow();

}  // namespace quadctl
