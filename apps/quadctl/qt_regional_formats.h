// Regional number, date and time formats of the system locale, for the core's texts.
#pragma once

#include <QLocale>
#include <QString>

#include "common/regional_formats.h"

namespace quadctl::ui {

class QtRegionalFormats final : public RegionalFormats {
 public:
  // The system locale unless a test pins one.
  explicit QtRegionalFormats(const QLocale& locale = QLocale::system());

  char DecimalSeparator() const override;
  std::string FormatShortDate(const LocalDateTime& dt) const override;
  std::string FormatLongTime(const LocalDateTime& dt) const override;
  std::optional<LocalDateTime> ParseShortDate(std::string_view text) const override;
  std::optional<LocalDateTime> ParseLongTime(std::string_view text) const override;

  const QString& dateFormat() const { return dateFormat_; }
  const QString& timeFormat() const { return timeFormat_; }

 private:
  QLocale locale_;
  QString dateFormat_;
  QString timeFormat_;
};

}  // namespace quadctl::ui
