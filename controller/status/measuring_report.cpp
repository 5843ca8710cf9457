/*
 * Turns a decoded DemodStatus into what the measuring window shows: named text lines, the S/N bar
 * position, the BER sample values and the lock panel, plus the bare-caption no-data state.
 * BuildMeasuringReport accepts only a present, powered status with window values; AddTpsLines
 * writes either the decoded TPS lines, when the TPS decoder lock bit is set, or the bare captions,
 * for the same widget names in the same order; AddDemodulationLines then appends gain, S/N, time
 * and frequency error and Label26. Numbers use the regional decimal separator.
 */
#include "status/measuring_report.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "common/number_format.h"
#include "protocol/tps_codes.h"

namespace quadctl {
namespace {

// FormatFixed takes the separator as a string, so the single character is wrapped.
std::string Separator(const RegionalFormats& formats) {
  return std::string(1, formats.DecimalSeparator());
}

// The lowest `digits` bits, most significant first, e.g. Pattern(5, 3) gives "101"; higher bits
// are dropped.
std::string Pattern(int value, int digits) {
  std::string text;
  for (int bit = digits - 1; bit >= 0; --bit) text.push_back(((value >> bit) & 1) != 0 ? '1' : '0');
  return text;
}

// The low byte as "h" and two upper-case hex digits, e.g. 10 gives "h0A" and -1 gives "hFF"; four
// characters with the terminator fit the buffer.
std::string HexCode(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "h%02X", static_cast<unsigned>(value) & 0xFFu);
  return text;
}

// Values 0..3 get a three-bit pattern and a name, e.g. 2 gives "010 - Alpha=2"; anything else is
// shown in hex.
std::string HierarchyLine(int hierarchy) {
  static constexpr std::string_view kNames[] = {"Nonhierarchical", "Alpha=1", "Alpha=2", "Alpha=4"};
  const std::string lead = "Hierarchy Info (s27 .. s29): \t\t";
  if (hierarchy < 0 || hierarchy > 3) return lead + HexCode(hierarchy);
  return lead + Pattern(hierarchy, 3) + " - " + std::string(kNames[hierarchy]);
}

std::string CodeRateLine(const std::string& lead, int rate) {
  const std::optional<std::string_view> name =
      protocol::TpsCodeName(protocol::TpsField::CodeRate, rate);
  // Rates TpsCodeName cannot name show as hex, e.g. 7 as "h07" if it has no name.
  if (!name) return lead + HexCode(rate);
  return lead + Pattern(rate, 3) + " - " + std::string(*name);
}

std::string GuardLine(int guard) {
  static constexpr std::string_view kTexts[] = {"00   - 1 / 32", "01   - 1 / 16", "10   - 1 / 8",
                                                "11   - 1 / 4"};
  // Masking with 3 keeps any value inside the four-entry table, e.g. 6 selects "10   - 1 / 8";
  // ConstellationLine does the same.
  return "Guard Interval (s36, s37): \t\t" + std::string(kTexts[guard & 3]);
}

std::string ConstellationLine(int constellation) {
  static constexpr std::string_view kTexts[] = {"00   - QPSK", "01   - 16QAM", "10   - 64QAM",
                                                "11   - Reserved"};
  return "Constellation (s25, s26): \t\t\t" + std::string(kTexts[constellation & 3]);
}

// Both branches write the same twelve widget names, so an unlocked reading overwrites every line a
// locked one left.
void AddTpsLines(const DemodStatus& status, const WindowValues& w, std::vector<NamedText>& lines) {
  const ReceivedTps& tps = status.tps;
  if (status.TpsLocked()) {
    lines.push_back({"Label3", "TPS Decoder: \t\t\t\tLocked"});
    lines.push_back({"Label9", "Sychronisation (s1 .. s8): \t\t\t" + SyncDigits(w.syncFirst)});
    lines.push_back({"Label10", "Sychronisation (s9 .. s16): \t\t" + SyncDigits(w.syncSecond)});
    lines.push_back({"Label5", HierarchyLine(tps.hierarchy)});
    lines.push_back(
        {"Label6", CodeRateLine("Code Rate, HP Stream (s30 .. s32): \t", tps.hpCodeRate)});
    lines.push_back(
        {"Label7", CodeRateLine("Code Rate, LP Stream (s33 .. s35): \t", tps.lpCodeRate)});
    lines.push_back({"Label8", GuardLine(tps.guardInterval)});
    lines.push_back({"Label11", std::string("Transmission Mode (s38, s39): \t\t") +
                                    (tps.mode8k ? "01   - 8k" : "00   - 2k")});
    lines.push_back({"Label4", ConstellationLine(tps.constellation)});
    // Six bits and the decimal count, e.g. 23 gives "010111 (used: 23 bit)".
    lines.push_back({"Label2", "TPS Length Indicator (s17-s22): \t\t" +
                                   SixBitDigits(w.lengthIndicator) +
                                   " (used: " + std::to_string(w.lengthIndicator) + " bit)"});
    lines.push_back({"Label13", "Reversed (s40 .. s47): \t\t\t" + SixBitDigits(w.reservedFirst)});
    lines.push_back({"Label14", "Reversed (s48 .. s53): \t\t\t" + SixBitDigits(w.reservedSecond)});
    return;
  }
  lines.push_back({"Label3", "TPS Decoder: \t\t\t\tUnlocked"});
  lines.push_back({"Label9", "Sychronisation (s1 .. s8): "});
  lines.push_back({"Label10", "Sychronisation (s9 .. s16): "});
  lines.push_back({"Label5", "Hierarchy Info (s27 .. s29):"});
  lines.push_back({"Label6", "Code Rate, HP Stream (s30 .. s32):"});
  lines.push_back({"Label7", "Code Rate, LP Stream (s33 .. s35):"});
  lines.push_back({"Label8", "Guard Interval (s36, s37):"});
  lines.push_back({"Label11", "Transmission Mode (s38, s39):"});
  lines.push_back({"Label4", "Constellation (s25, s26):"});
  lines.push_back({"Label2", "TPS Length Indicator (s17-s22):"});
  lines.push_back({"Label13", "Reversed (s40 .. s47): "});
  lines.push_back({"Label14", "Reversed (s48 .. s53): "});
}

void AddDemodulationLines(const DemodStatus& status, const WindowValues& w, const std::string& sep,
                          std::vector<NamedText>& lines) {
  // Formatted once: the same S/N text goes to Label32 and Label26. The frequency error gets no
  // decimals.
  const std::string snr = FormatFixed(status.snrDb, 1, sep);
  lines.push_back({"Label33", "Digital Gain (-1...62 dB): \t\t\t" +
                                  FormatFixed(w.digitalGainDb, 1, sep) + " dB"});
  lines.push_back({"Label32", "Estimated S/N (0 ... 24 dB): \t\t" + snr + " dB"});
  lines.push_back({"Label30", "Time Error (B= " + std::to_string(w.bandwidthMhz) + " MHz):" +
                                  "\t\t\t" + FormatFixed(w.timeErrorPpm, 1, sep) + " ppm"});
  lines.push_back(
      {"Label31", "Frequency Error: \t\t\t" + FormatFixed(w.frequencyErrorHz, 0, sep) + " Hz"});
  lines.push_back({"Label26", "S/N :  " + snr + " dB"});
}

int SnrBarPosition(double snr_db) {
  // The negated test also sends NaN to 0; values at or above 26 clamp to the bar's end, others
  // truncate, e.g. 13.9 gives 13.
  if (!(snr_db > 0)) return 0;
  if (snr_db >= kSnrBarMaximum) return kSnrBarMaximum;
  return static_cast<int>(std::trunc(snr_db));
}

}  // namespace

std::optional<MeasuringReport> BuildMeasuringReport(const DemodStatus& status,
                                                    const RegionalFormats& formats) {
  // A status without measuring values gives no report at all.
  if (!status.present || !status.powered || !status.window) return std::nullopt;
  const WindowValues& w = *status.window;
  MeasuringReport report;
  AddTpsLines(status, w, report.lines);
  AddDemodulationLines(status, w, Separator(formats), report.lines);
  report.lengthIndicatorTag = w.lengthIndicator;
  report.snrBarPosition = SnrBarPosition(status.snrDb);
  report.viterbiBer = w.viterbiBer;
  report.reedSolomonCount = w.reedSolomonCount;
  report.lockPanel = LockIndicator(status.lockFlags);
  return report;
}

// Sixteen captions in widget-name order, which differs from the report's order; the window matches
// them by name.
std::vector<NamedText> BareAnalyzerLines() {
  return {{"Label2", "TPS Length Indicator (s17-s22):"},
          {"Label3", "TPS Decoder: "},
          {"Label4", "Constellation (s25, s26): "},
          {"Label5", "Hierarchy Info (s27 .. s29): "},
          {"Label6", "Code Rate, HP Stream (s30 .. s32): "},
          {"Label7", "Code Rate, LP Stream (s33 .. s35): "},
          {"Label8", "Guard Interval (s36, s37): "},
          {"Label9", "Sychronisation (s1 .. s8): "},
          {"Label10", "Sychronisation (s9 .. s16): "},
          {"Label11", "Transmission Mode (s38, s39): "},
          {"Label13", "Reversed (s40 .. s47): "},
          {"Label14", "Reversed (s48 .. s53): "},
          {"Label30", "Time Error:"},
          {"Label31", "Frequency Error: "},
          {"Label32", "Estimated S/N: "},
          {"Label33", "Digital Gain: "}};
}

MeasuringNoData MeasuringNoDataReport() {
  MeasuringNoData state;
  state.lines = BareAnalyzerLines();
  // The "No Data!" text on kNoDataColour, with no third value.
  state.lockPanel = {"No Data!", kNoDataColour, std::nullopt};
  state.comment = "Comment: OFDM Demodulator does not working !";
  return state;
}

// Least significant bit first, the reverse of Pattern, e.g. 0x01 gives "10000000".
std::string SyncDigits(std::uint8_t byte) {
  std::string text;
  for (int bit = 0; bit < 8; ++bit) text.push_back(((byte >> bit) & 1) != 0 ? '1' : '0');
  return text;
}

std::string SixBitDigits(int value) {
  // Masks to six bits first, e.g. 0x41 gives "000001".
  return Pattern(value & 0x3F, 6);
}

}  // namespace quadctl
