// What a decoded status shows in the measuring window: the TPS and demodulation analyzer lines,
// the S/N line and bar, the lock panel; and the window's no-data state. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/regional_formats.h"
#include "status/demod_status.h"
#include "status/status_report.h"

namespace quadctl {

// A line of the measuring window, named by its component name ("Label3", "Label26", ...).
struct NamedText {
  std::string widget;
  std::string text;
  friend bool operator==(const NamedText&, const NamedText&) = default;
};

inline constexpr int kSnrBarMaximum = 26;

// The window report of one decoded status. Apply the lines and the S/N bar, pass the BER sample
// to Add_BER_Sample, then set the lock panel (Panel7).
struct MeasuringReport {
  std::vector<NamedText> lines;        // analyzer lines, then Label26 beside the S/N bar
  int lengthIndicatorTag = 0;          // numeric tag of Label2
  int snrBarPosition = 0;              // ProgressBar2, 0 ... 26
  double viterbiBer = 0;               // v for Add_BER_Sample
  std::uint32_t reedSolomonCount = 0;  // c for Add_BER_Sample
  IndicatorUpdate lockPanel;           // Panel7
};

// nullopt unless the status is of a present, powered demodulator with its measuring values.
std::optional<MeasuringReport> BuildMeasuringReport(const DemodStatus& status,
                                                    const RegionalFormats& formats);

// The sixteen analyzer lines with their bare captions (opening the window, no-data state).
std::vector<NamedText> BareAnalyzerLines();

// The window when the demodulator it shows is absent: bare captions, "No Data!" lock panel and
// the comment line (Label1). The S/N line and bar and the statistics keep what they showed.
struct MeasuringNoData {
  std::vector<NamedText> lines;
  IndicatorUpdate lockPanel;
  std::string comment;
};
MeasuringNoData MeasuringNoDataReport();

// Eight digits of a synchronisation byte, bit 0 first.
std::string SyncDigits(std::uint8_t byte);
// Six digits of a 6-bit group, most significant first.
std::string SixBitDigits(int value);

}  // namespace quadctl
