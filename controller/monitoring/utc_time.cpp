/*
 * Parses a required date, then an optional time in which hours and minutes are required and
 * seconds and milliseconds are optional. It sums them with the date's day count into milliseconds
 * since the epoch.
 */
#include "monitoring/utc_time.h"

#include <charconv>

#include "common/date_time.h"

namespace quadctl::monitoring {

namespace {

// Reads exactly `digits` decimal digits at `pos`, then expects `separator` (0 for none).
bool Field(std::string_view text, std::size_t& pos, std::size_t digits, char separator, int& out) {
  if (pos + digits > text.size()) return false;
  for (std::size_t i = pos; i < pos + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // Cannot fail here: every character was checked to be a digit, and four digits fit an int.
  std::from_chars(text.data() + pos, text.data() + pos + digits, out);
  pos += digits;
  if (separator == 0) return true;
  if (pos >= text.size() || text[pos] != separator) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  std::size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!Field(text, pos, 4, '-', y) || !Field(text, pos, 2, '-', mo) || !Field(text, pos, 2, 0, d))
    return std::nullopt;
  if (!IsValidDate(y, mo, d)) return std::nullopt;
  if (pos < text.size()) {
    if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
    ++pos;
    if (!Field(text, pos, 2, ':', h) || !Field(text, pos, 2, 0, mi)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!Field(text, pos, 2, 0, s)) return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (!Field(text, pos, 3, 0, ms)) return std::nullopt;
      }
    }
    // The Z is optional; any other suffix stays unread and fails the end check.
    if (pos < text.size() && text[pos] == 'Z') ++pos;
    if (pos != text.size() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  }
  const std::int64_t days = DaysSinceUnixEpoch(y, mo, d);
  // A date alone keeps every time field at 0, which gives midnight; with a day count of 1 and
  // 01:02:03.004 this gives (25*60+2)*60000+3004 = 90123004.
  return ((days * 24 + h) * 60 + mi) * 60000 + s * 1000 + ms;
}

}  // namespace quadctl::monitoring
