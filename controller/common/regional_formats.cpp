/*
 * Builds the combined date-and-time text of RegionalFormats on its four virtual hooks, and gives
 * the pinned dd.MM.yyyy and HH:mm:ss versions of those hooks. ParseDateTime trims the text and
 * first tries it as a date alone. It then splits the text at each blank and merges a parsed date
 * half with a parsed time half. The fixed parsers scan with ReadNumber and Expect, which advance a
 * shared position. They accept only when the whole text is consumed and IsValidDateTime agrees.
 */
#include "common/regional_formats.h"

#include <cstdio>

namespace quadctl {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads 1..max_digits digits at pos; nullopt when there is none.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos, std::size_t max_digits) {
  std::size_t count = 0;
  int value = 0;
  // Reading stops after max_digits, and the extra digit then fails the caller's separator or end
  // check, so "123.1.1" is refused.
  while (pos < text.size() && IsDigit(text[pos]) && count < max_digits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return value;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

constexpr std::size_t kMaxDateTimeTextLength = 256;

// Removes spaces only; a tab stays in the text and makes the parse fail.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string RegionalFormats::FormatDateTime(const LocalDateTime& dt) const {
  return FormatShortDate(dt) + " " + FormatLongTime(dt);
}

std::optional<LocalDateTime> RegionalFormats::ParseDateTime(std::string_view text) const {
  text = Trim(text);
  // Trying every blank as the split costs time square in the length; no date text is this long,
  // and a hand-edited file must not stall the start-up.
  if (text.size() > kMaxDateTimeTextLength) return std::nullopt;
  // A date alone becomes midnight, because ParseShortDate zeroes the time fields.
  if (auto date = ParseShortDate(text)) return date;
  // The date format itself may hold blanks, so try every blank as the split point.
  for (std::size_t i = text.find(' '); i != std::string_view::npos; i = text.find(' ', i + 1)) {
    auto date = ParseShortDate(Trim(text.substr(0, i)));
    auto time = ParseLongTime(Trim(text.substr(i + 1)));
    if (!date || !time) continue;
    LocalDateTime dt = *date;
    dt.hour = time->hour;
    dt.minute = time->minute;
    dt.second = time->second;
    // The long time carries no milliseconds.
    dt.millisecond = 0;
    if (IsValidDateTime(dt)) return dt;
  }
  return std::nullopt;
}

std::string FixedRegionalFormats::FormatShortDate(const LocalDateTime& dt) const {
  char buf[32];
  // The remainders keep each field within its width, so year 12345 prints as 2345.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", dt.day % 100, dt.month % 100, dt.year % 10000);
  return buf;
}

std::string FixedRegionalFormats::FormatLongTime(const LocalDateTime& dt) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", dt.hour % 100, dt.minute % 100, dt.second % 100);
  return buf;
}

std::optional<LocalDateTime> FixedRegionalFormats::ParseShortDate(std::string_view text) const {
  std::size_t pos = 0;
  const auto day = ReadNumber(text, pos, 2);
  if (!day || !Expect(text, pos, '.')) return std::nullopt;
  const auto month = ReadNumber(text, pos, 2);
  if (!month || !Expect(text, pos, '.')) return std::nullopt;
  const auto year = ReadNumber(text, pos, 4);
  // The year may have one to four digits, and nothing may follow it.
  if (!year || pos != text.size()) return std::nullopt;
  LocalDateTime dt;
  dt.year = *year;
  dt.month = *month;
  dt.day = *day;
  dt.hour = dt.minute = dt.second = dt.millisecond = 0;
  if (!IsValidDateTime(dt)) return std::nullopt;
  return dt;
}

std::optional<LocalDateTime> FixedRegionalFormats::ParseLongTime(std::string_view text) const {
  std::size_t pos = 0;
  const auto hour = ReadNumber(text, pos, 2);
  if (!hour || !Expect(text, pos, ':')) return std::nullopt;
  const auto minute = ReadNumber(text, pos, 2);
  if (!minute || !Expect(text, pos, ':')) return std::nullopt;
  const auto second = ReadNumber(text, pos, 2);
  if (!second || pos != text.size()) return std::nullopt;
  LocalDateTime dt;
  dt.hour = *hour;
  dt.minute = *minute;
  dt.second = *second;
  // The date fields keep the LocalDateTime defaults, so only the time ranges decide here: hour 24
  // or second 60 is refused.
  if (!IsValidDateTime(dt)) return std::nullopt;
  return dt;
}

}  // namespace quadctl
