/*
 * Implements RegionalFormats over a QLocale. The date and time formats are derived once in the
 * constructor and used for both formatting and parsing, so text written with them parses back with
 * the same format.
 */
#include "qt_regional_formats.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace quadctl::ui {

namespace {

// The short date keeps four year digits, so a date read back is never a century off.
QString FullYearDateFormat(QString format) {
  // For example, "dd/MM/yy" becomes "dd/MM/yyyy", while a format that already contains "yyyy" is
  // left unchanged.
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return format;
}

// The long time of the desktop has no time zone: the settings file must read back anywhere.
QString TimeWithoutZone(QString format) {
  // Removes each run of t letters with its surrounding spaces, for example "h:mm:ss t" becomes
  // "h:mm:ss". If nothing is left, "HH:mm:ss" is used.
  format.remove(QRegularExpression("\\s*t+\\s*"));
  return format.trimmed().isEmpty() ? QString("HH:mm:ss") : format.trimmed();
}

}  // namespace

QtRegionalFormats::QtRegionalFormats(const QLocale& locale)
    : locale_(locale),
      dateFormat_(FullYearDateFormat(locale.dateFormat(QLocale::ShortFormat))),
      timeFormat_(TimeWithoutZone(locale.timeFormat(QLocale::LongFormat))) {}

char QtRegionalFormats::DecimalSeparator() const {
  const QString separator = locale_.decimalPoint();
  const QChar c = separator.isEmpty() ? QChar('.') : separator.at(0);
  // Only the first character of the separator is used. An empty separator, or one outside ASCII,
  // falls back to '.'.
  return c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '.';
}

std::string QtRegionalFormats::FormatShortDate(const LocalDateTime& dt) const {
  return locale_.toString(QDate(dt.year, dt.month, dt.day), dateFormat_).toStdString();
}

std::string QtRegionalFormats::FormatLongTime(const LocalDateTime& dt) const {
  return locale_.toString(QTime(dt.hour, dt.minute, dt.second), timeFormat_).toStdString();
}

std::optional<LocalDateTime> QtRegionalFormats::ParseShortDate(std::string_view text) const {
  const QDate date = locale_.toDate(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), dateFormat_);
  // Text that does not match gives nullopt. Only the date fields are filled; the time fields keep
  // LocalDateTime's defaults.
  if (!date.isValid()) return std::nullopt;
  LocalDateTime dt;
  dt.year = date.year();
  dt.month = date.month();
  dt.day = date.day();
  return dt;
}

std::optional<LocalDateTime> QtRegionalFormats::ParseLongTime(std::string_view text) const {
  const QTime time = locale_.toTime(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), timeFormat_);
  // As with dates, only hour, minute and second are filled.
  if (!time.isValid()) return std::nullopt;
  LocalDateTime dt;
  dt.hour = time.hour();
  dt.minute = time.minute();
  dt.second = time.second();
  return dt;
}

}  // namespace quadctl::ui
