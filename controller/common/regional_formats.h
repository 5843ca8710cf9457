// The operating system's regional number, date and time formats, as the core needs them. The Qt
// shell implements this over the system locale; tests pin it with FixedRegionalFormats.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace quadctl {

class RegionalFormats {
 public:
  virtual ~RegionalFormats() = default;

  virtual char DecimalSeparator() const = 0;
  virtual std::string FormatShortDate(const LocalDateTime& dt) const = 0;
  virtual std::string FormatLongTime(const LocalDateTime& dt) const = 0;
  // Parse what the formatters write; nullopt for anything else. ParseShortDate fills only the
  // date fields, ParseLongTime only the time fields of the result.
  virtual std::optional<LocalDateTime> ParseShortDate(std::string_view text) const = 0;
  virtual std::optional<LocalDateTime> ParseLongTime(std::string_view text) const = 0;

  // Short date, one blank, long time.
  std::string FormatDateTime(const LocalDateTime& dt) const;
  // Reads what FormatDateTime wrote (date alone is accepted as midnight).
  std::optional<LocalDateTime> ParseDateTime(std::string_view text) const;
};

// Pinned formats: "dd.MM.yyyy" dates, "HH:mm:ss" times, the given decimal separator.
class FixedRegionalFormats final : public RegionalFormats {
 public:
  explicit FixedRegionalFormats(char decimal_separator = '.') : decimal_(decimal_separator) {}

  char DecimalSeparator() const override { return decimal_; }
  std::string FormatShortDate(const LocalDateTime& dt) const override;
  std::string FormatLongTime(const LocalDateTime& dt) const override;
  std::optional<LocalDateTime> ParseShortDate(std::string_view text) const override;
  std::optional<LocalDateTime> ParseLongTime(std::string_view text) const override;

 private:
  char decimal_;
};

}  // namespace quadctl
