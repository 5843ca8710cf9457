// What a decoded status shows on a demodulator panel of the main window: memo lines, indicator
// captions and colours, box texts. All texts are UTF-8 (the x sign of the estimate lines is
// U+00D7; Utf8ToCp1252 gives the byte 0xD7 where bytes are needed).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/regional_formats.h"
#include "common/rgb.h"
#include "config/panel_model.h"
#include "status/demod_status.h"
#include "status/presence.h"

namespace quadctl {

inline constexpr Rgb kLockedColour = Rgb::FromHex(0xF8F860);
inline constexpr Rgb kUnlockedColour = Rgb::FromHex(0xF06040);
inline constexpr Rgb kPoweredColour = Rgb::FromHex(0x80F040);  // also "demodulation good"
inline constexpr Rgb kStandbyColour = Rgb::FromHex(0xF8F840);
inline constexpr Rgb kNoDemodulatorColour = Rgb::FromHex(0xE0E0D0);
inline constexpr Rgb kNoDataColour = Rgb::FromHex(0xE0E080);

// A coloured panel with a caption and, for the power indicator, an integer tag. An empty
// optional leaves that property as it is.
struct IndicatorUpdate {
  std::optional<std::string> caption;
  std::optional<Rgb> colour;
  std::optional<int> tag;
};

// One box: first select the item (if given), then set the text (if given).
struct BoxUpdate {
  std::optional<int> selectedIndex;
  std::optional<std::string> text;
};

// What one decoded status changes on its panel. Apply in field order; an empty optional leaves
// the element as it is.
struct PanelReport {
  std::optional<std::vector<std::string>> memoLines;  // replaces the whole report memo
  IndicatorUpdate lockIndicator;
  IndicatorUpdate powerIndicator;
  std::array<BoxUpdate, kPanelBoxCount> boxes{};
  std::optional<bool> useTps;                // Use TPS check box ticked
  std::optional<bool> pulseKiller;           // Pulse Killer check box ticked
  std::optional<bool> modulationBoxEnabled;  // modulation and hierarchy boxes enabled
  std::optional<std::string> identifier;     // transmitter-identifier field

  BoxUpdate& box(PanelBox which) { return boxes[static_cast<std::size_t>(which)]; }
  const BoxUpdate& box(PanelBox which) const { return boxes[static_cast<std::size_t>(which)]; }
};

// The four report memos after a presence check: cleared, then five lines per due report.
std::array<std::vector<std::string>, 4> PresenceReportMemos(const PresenceResult& presence);

// The lock indicator for lock flags (three steps that may overwrite each other). The measuring
// window's lock panel shows the same.
IndicatorUpdate LockIndicator(std::uint8_t lock_flags);

// ShowDemodStatus for panel status.demodulator: absent, standby or powered report.
PanelReport BuildPanelReport(const DemodStatus& status, const RegionalFormats& formats);

// Single memo lines of the powered report.
std::string CarrierOffsetLine(int code);
std::vector<std::string> LockFlagLines(std::uint8_t lock_flags);
std::optional<std::string> OutputMemoLine(std::int32_t output_code);
std::string BerEstimateLine(int code);
std::string SnrMemoLine(double snr_db, const RegionalFormats& formats);
// " Date of PGM: " + short date + " " + long time; "?" for a value that is no valid date.
std::string DateOfProgrammingLine(double days, const RegionalFormats& formats);

}  // namespace quadctl
