/*
 * Turns one decoded demodulator status into the PanelReport its panel applies, and builds the memo
 * texts that go with it. BuildPanelReport picks one of three reports by presence and power; only
 * the powered one fills boxes, indicators and the memo, while the other two mostly clear. Box and
 * memo texts come from fixed tables through Pick, which yields nothing for an out-of-range code so
 * that text is left as it is on the panel. TpsRule decides per status whether the modulation,
 * hierarchy and code-rate texts show received TPS values or programmed ones.
 */
#include "status/status_report.h"

#include <string_view>

#include "common/cp1252.h"
#include "common/date_time.h"
#include "common/number_format.h"
#include "config/channel_model.h"
#include "protocol/tps_codes.h"
#include "status/tps_mismatch.h"

namespace quadctl {
namespace {

template <std::size_t N>
std::optional<std::string> Pick(const std::string_view (&texts)[N], std::int64_t code) {
  // Negative codes and codes at or above N give nothing instead of reading past the table; for a
  // two-entry table, code 2 gives nothing.
  if (code < 0 || code >= static_cast<std::int64_t>(N)) return std::nullopt;
  return std::string(texts[code]);
}

std::string Separator(const RegionalFormats& formats) {
  return std::string(1, formats.DecimalSeparator());
}

// Received TPS values stand in for the programmed ones when the TPS decoder is locked and the
// demodulator is told to use them.
bool TpsRule(const DemodStatus& status) {
  return status.TpsLocked() && status.programmed.UseTps != 0;
}

std::optional<std::string> FftText(std::int32_t code, bool mode8k) {
  static constexpr std::string_view kTexts[] = {"   Manually  2 k", "   Manually  8 k"};
  // Code 2 is automatic: the text shows the mode the received TPS reports, so it does not come
  // from the table.
  if (code == 2) return mode8k ? "      Auto:   8 k" : "      Auto:   2 k";
  return Pick(kTexts, code);
}

std::optional<std::string> GuardText(std::int32_t code, int received) {
  static constexpr std::string_view kManual[] = {"   Manually  1/32", "   Manually  1/16",
                                                 "   Manually  1/8", "   Manually  1/4"};
  static constexpr std::string_view kAuto[] = {"     Auto  1 / 32", "     Auto  1 / 16",
                                               "     Auto  1 / 8", "     Auto  1 / 4"};
  // Code 4 is automatic and shows the received guard interval 0..3; any other code above 3 finds
  // no text.
  if (code == 4) return Pick(kAuto, received);
  return Pick(kManual, code);
}

// The lead, then the code's name; nothing for a code without a name.
std::optional<std::string> Named(std::string_view lead, protocol::TpsField field, int code) {
  const std::optional<std::string_view> name = protocol::TpsCodeName(field, code);
  if (!name) return std::nullopt;
  return std::string(lead) + std::string(*name);
}

std::optional<std::string> ModulationText(const DemodStatus& status) {
  if (TpsRule(status)) {
    return Named("   TPS  ", protocol::TpsField::Constellation, status.tps.constellation);
  }
  return Named(" Manually ", protocol::TpsField::Constellation, status.programmed.Constellation);
}

std::optional<std::string> HierarchyText(const DemodStatus& status) {
  static constexpr std::string_view kTps[] = {" TPS Nonhierarch.", "  TPS  Alpha=1",
                                              "  TPS  Alpha=2", "  TPS  Alpha=4"};
  static constexpr std::string_view kManual[] = {" Man Nonhierarch.", "  Man  Alpha=1",
                                                 "  Man  Alpha=2", "  Man  Alpha=4"};
  if (TpsRule(status)) return Pick(kTps, status.tps.hierarchy);
  // The programmed hierarchy is masked to two bits, so it always finds a text; the received one is
  // two bits already.
  return Pick(kManual, status.programmed.Hierarchy & 3);
}

std::optional<std::string> CodeRateText(bool tps_rule, int received, std::int32_t programmed) {
  if (tps_rule) return Named(" T ", protocol::TpsField::CodeRate, received);
  // The programmed rate is masked to three bits before the lookup, which may still find no name
  // for it.
  return Named(" M ", protocol::TpsField::CodeRate, programmed & 7);
}

void FillBoxes(const DemodStatus& status, PanelReport& report) {
  static constexpr std::string_view kBandwidth[] = {"  Read: 8 MHz", "  Read: 7 MHz",
                                                    "  Read: 6 MHz"};
  static constexpr std::string_view kSpectrum[] = {" Inverse Spectrum", " Normal Spectrum"};
  static constexpr std::string_view kOutput[] = {" High Priority TS", "  Low Priority TS",
                                                 " HP Constellation", " LP Constellation"};
  const ChannelSlot& p = status.programmed;
  const bool tps_rule = TpsRule(status);
  // Each call replaces the box's whole update: the code is always selected, and a missing text
  // leaves the box text unchanged.
  auto set = [&report](PanelBox which, std::int32_t code, std::optional<std::string> text) {
    report.box(which) = BoxUpdate{code, std::move(text)};
  };
  // The frequency box only gets text; its selection is left as it is.
  report.box(PanelBox::kFrequency).text = FrequencyText(" R: ", p);
  set(PanelBox::kBandwidth, p.Bandwidth, Pick(kBandwidth, p.Bandwidth));
  set(PanelBox::kFft, p.FftMode, FftText(p.FftMode, status.tps.mode8k));
  set(PanelBox::kGuard, p.GuardInterval, GuardText(p.GuardInterval, status.tps.guardInterval));
  set(PanelBox::kModulation, p.Constellation, ModulationText(status));
  set(PanelBox::kSpectrum, p.Spectrum, Pick(kSpectrum, p.Spectrum));
  set(PanelBox::kHierarchy, p.Hierarchy, HierarchyText(status));
  set(PanelBox::kOutput, p.OutputStream, Pick(kOutput, p.OutputStream));
  set(PanelBox::kHpRate, p.HpCodeRate, CodeRateText(tps_rule, status.tps.hpCodeRate, p.HpCodeRate));
  set(PanelBox::kLpRate, p.LpCodeRate, CodeRateText(tps_rule, status.tps.lpCodeRate, p.LpCodeRate));
}

void ClearBoxTexts(PanelReport& report) {
  // Empty strings rather than empty optionals, so each box text is actually blanked.
  for (BoxUpdate& box : report.boxes) box.text = std::string();
}

PanelReport AbsentReport() {
  PanelReport report;
  ClearBoxTexts(report);
  // Memo, lock indicator and check boxes stay empty optionals, so an absent demodulator leaves
  // them as they were.
  report.powerIndicator = {std::string(), kNoDemodulatorColour, 0};
  return report;
}

PanelReport StandbyReport() {
  PanelReport report;
  report.memoLines =
      std::vector<std::string>{" ", " OFDM Demodulator ", " ", "\t     is switched off!"};
  ClearBoxTexts(report);
  report.powerIndicator = {"Standby", kStandbyColour, 0};
  // Standby unticks both check boxes but leaves the lock indicator as it was.
  report.useTps = false;
  report.pulseKiller = false;
  return report;
}

PanelReport PoweredReport(const DemodStatus& status, const RegionalFormats& formats) {
  PanelReport report;
  report.powerIndicator = {"Power On", kPoweredColour, 1};
  // Memo order is fixed: carrier offset, four lock lines, the output line when it has a text,
  // estimated VBER, S/N, date of programming and, last, the TPS mismatch line when anything
  // differs.
  std::vector<std::string> memo{CarrierOffsetLine(status.carrierOffsetCode)};
  report.lockIndicator = LockIndicator(status.lockFlags);
  for (std::string& line : LockFlagLines(status.lockFlags)) memo.push_back(std::move(line));
  FillBoxes(status, report);
  report.useTps = status.programmed.UseTps != 0;
  report.pulseKiller = status.programmed.PulseKiller != 0;
  report.modulationBoxEnabled = true;
  if (auto line = OutputMemoLine(status.programmed.OutputStream)) memo.push_back(*line);
  // The name is kept as CP1252 bytes in the status and converted here for the UTF-8 panel field.
  report.identifier = Cp1252ToUtf8(status.channelName);
  memo.push_back(BerEstimateLine(status.berEstimateCode));
  memo.push_back(SnrMemoLine(status.snrDb, formats));
  memo.push_back(DateOfProgrammingLine(status.programmingTime, formats));
  const std::vector<TpsDifference> differences = FindTpsMismatch(status);
  if (!differences.empty()) memo.push_back(TpsMismatchLine(differences));
  report.memoLines = std::move(memo);
  return report;
}

}  // namespace

std::array<std::vector<std::string>, 4> PresenceReportMemos(const PresenceResult& presence) {
  static constexpr std::string_view kDemodLines[] = {" OFDM Demodulator-1 (Base Modul)",
                                                     " OFDM Demodulator-2 ", " OFDM Demodulator-3 ",
                                                     " OFDM Demodulator-4 "};
  std::array<std::vector<std::string>, 4> memos;
  for (std::size_t i = 0; i < memos.size(); ++i) {
    // Index 0 is the base module. A demodulator with no due report keeps an empty vector, which
    // clears its memo.
    if (!presence.reportDue[i]) continue;
    memos[i] = {"", " Error !", "", std::string(kDemodLines[i]), " does not work !"};
  }
  return memos;
}

IndicatorUpdate LockIndicator(std::uint8_t lock_flags) {
  IndicatorUpdate lock;
  const std::uint8_t recovery = kLockTimeRecovery | kLockFrequencyRecovery;
  // Locked needs both recovery bits; either one alone shows UnLocked.
  if ((lock_flags & recovery) == recovery) {
    lock.colour = kLockedColour;
    lock.caption = "Locked";
  } else {
    lock.colour = kUnlockedColour;
    lock.caption = "UnLocked";
  }
  // These two override the first step independently: flags with only the TPS bit give caption
  // Locked-TPS in the unlocked colour, and demodulation good gives the powered colour whatever the
  // caption.
  if ((lock_flags & kLockTpsDecoder) != 0) lock.caption = "Locked-TPS";
  if ((lock_flags & kLockDemodulationGood) != 0) lock.colour = kPoweredColour;
  return lock;
}

PanelReport BuildPanelReport(const DemodStatus& status, const RegionalFormats& formats) {
  if (!status.present) return AbsentReport();
  if (!status.powered) return StandbyReport();
  return PoweredReport(status, formats);
}

std::string CarrierOffsetLine(int code) {
  static constexpr std::string_view kTexts[] = {
      " Frequency Error\tOK - None", " Frequency Error\t- 167 kHz", " Frequency Error\t+ 167 kHz",
      " Frequency Error\t- 333 kHz", " Frequency Error\t+ 333 kHz", " Frequency Error\t- 500 kHz",
      " Frequency Error\t+ 500 kHz"};
  // Codes 0 to 6 have a text; any other code shows a question mark.
  return Pick(kTexts, code).value_or(" Frequency Error\t?");
}

std::vector<std::string> LockFlagLines(std::uint8_t lock_flags) {
  auto line = [lock_flags](std::uint8_t bit, const char* caption, const char* bad) {
    // Each line is caption plus OK when its bit is set; recovery and TPS lines otherwise say
    // Unlocked, demodulation says False.
    return std::string(caption) + ((lock_flags & bit) != 0 ? "OK" : bad);
  };
  return {line(kLockFrequencyRecovery, " Freq. Recovery \t", "Unlocked"),
          line(kLockTimeRecovery, " Time Recovery \t", "Unlocked"),
          line(kLockTpsDecoder, " TPS Decoder\t", "Unlocked"),
          line(kLockDemodulationGood, " Demodulation\t", "False")};
}

std::optional<std::string> OutputMemoLine(std::int32_t output_code) {
  static constexpr std::string_view kTexts[] = {
      " Output Signal\tASI TS (HP)", " Output Signal\tASI TS - (LP !)",
      " Output Signal\tH-Constellation !", " Output Signal\tL-Constellation !!"};
  // Codes outside 0..3 give nothing, and the powered report then leaves the line out.
  return Pick(kTexts, output_code);
}

std::string BerEstimateLine(int code) {
  // Codes 0 to 7 print the mantissa without a decimal, 8 and above with one.
  static constexpr std::string_view kEstimates[] = {
      ">1\u00D710 E-1",   ">9\u00D710 E-2",   ">8\u00D710 E-2",   ">7\u00D710 E-2",
      ">6\u00D710 E-2",   ">5\u00D710 E-2",   ">4\u00D710 E-2",   ">3\u00D710 E-2",
      ">2.5\u00D710 E-2", ">1.7\u00D710 E-2", ">1.3\u00D710 E-2", ">1.0\u00D710 E-2",
      ">7.0\u00D710 E-3", ">5.5\u00D710 E-3", ">3.0\u00D710 E-3", ">1.5\u00D710 E-3",
      ">1.0\u00D710 E-3", ">5.5\u00D710 E-4", ">3.0\u00D710 E-4", ">1.5\u00D710 E-4",
      ">6.0\u00D710 E-5", ">3.0\u00D710 E-5", ">1.0\u00D710 E-5", ">4.0\u00D710 E-6",
      ">1.0\u00D710 E-6", "<1.0\u00D710 E-6"};
  const std::string lead = " Estimated VBER \t";
  // The table covers codes 0 to 25; the status keeps five bits, so codes 26 to 31 fall through to
  // the flagged lowest estimate.
  if (auto text = Pick(kEstimates, code)) return lead + *text;
  return lead + "<1.0\u00D710 E-6 (!)";
}

std::string SnrMemoLine(double snr_db, const RegionalFormats& formats) {
  // Passes FormatFixed a precision of 1 and the regional decimal separator.
  return " Estimated S/N \t" + FormatFixed(snr_db, 1, Separator(formats)) + " dB";
}

std::string DateOfProgrammingLine(double days, const RegionalFormats& formats) {
  const std::optional<LocalDateTime> when = FromDayCount(days);
  // A day count FromDayCount cannot convert, or one giving an invalid date and time, shows a
  // question mark instead of a date.
  if (!when || !IsValidDateTime(*when)) return " Date of PGM: ?";
  return " Date of PGM: " + formats.FormatDateTime(*when);
}

}  // namespace quadctl
