#include "status/tps_mismatch.h"

#include <cstdio>

namespace quadctl {
namespace {

constexpr int kProgrammedAutoFft = 2;
constexpr int kProgrammedAutoGuard = 4;
constexpr int kValidRateCount = 5;

template <std::size_t N>
std::string Pick(const std::string_view (&texts)[N], int code) {
  if (code < 0 || code >= static_cast<int>(N)) return "?";
  return std::string(texts[code]);
}

bool InRange(int code, int count) {
  return code >= 0 && code < count;
}

// Adds the field when both codes are comparable and disagree.
void Compare(std::vector<TpsDifference>& out, TpsField field, int received, int programmed,
             int programmed_count) {
  if (!InRange(programmed, programmed_count)) return;
  if (received != programmed) out.push_back({field, received, programmed});
}

std::string RateText(int code) {
  static constexpr std::string_view kRates[] = {"HP 1/2", "HP 2/3", "HP 3/4", "HP 5/6", "HP 7/8"};
  if (InRange(code, kValidRateCount)) return std::string(kRates[code]);
  char text[16];
  std::snprintf(text, sizeof text, "HP h%02d", code);
  return text;
}

}  // namespace

std::vector<TpsDifference> FindTpsMismatch(const DemodStatus& status) {
  std::vector<TpsDifference> out;
  if (!status.present || !status.powered || !status.TpsLocked()) return out;
  const ReceivedTps& tps = status.tps;
  const ChannelSlot& p = status.programmed;
  // A reserved received constellation has no name to compare against; it is left out.
  if (InRange(tps.constellation, 3)) {
    Compare(out, TpsField::Constellation, tps.constellation, p.Constellation, 3);
  }
  Compare(out, TpsField::HpCodeRate, tps.hpCodeRate, p.HpCodeRate, kValidRateCount);
  if (p.GuardInterval != kProgrammedAutoGuard) {
    Compare(out, TpsField::GuardInterval, tps.guardInterval, p.GuardInterval, 4);
  }
  if (p.FftMode != kProgrammedAutoFft) {
    Compare(out, TpsField::TransmissionMode, tps.mode8k ? 1 : 0, p.FftMode, 2);
  }
  return out;
}

std::string_view TpsFieldName(TpsField field) {
  switch (field) {
    case TpsField::Constellation:
      return "constellation";
    case TpsField::HpCodeRate:
      return "hpCodeRate";
    case TpsField::GuardInterval:
      return "guardInterval";
    case TpsField::TransmissionMode:
      return "transmissionMode";
  }
  return "?";
}

std::string TpsValueText(TpsField field, int code) {
  static constexpr std::string_view kConstellations[] = {"QPSK", "16QAM", "64QAM"};
  static constexpr std::string_view kGuards[] = {"GI 1/32", "GI 1/16", "GI 1/8", "GI 1/4"};
  static constexpr std::string_view kModes[] = {"2k", "8k"};
  switch (field) {
    case TpsField::Constellation:
      return Pick(kConstellations, code);
    case TpsField::HpCodeRate:
      return RateText(code);
    case TpsField::GuardInterval:
      return Pick(kGuards, code);
    case TpsField::TransmissionMode:
      return Pick(kModes, code);
  }
  return "?";
}

std::string TpsMismatchLine(const std::vector<TpsDifference>& differences) {
  if (differences.empty()) return {};
  std::string line = " TPS differs: ";
  for (std::size_t i = 0; i < differences.size(); ++i) {
    const TpsDifference& d = differences[i];
    if (i > 0) line += ", ";
    line +=
        TpsValueText(d.field, d.received) + " (set " + TpsValueText(d.field, d.programmed) + ")";
  }
  return line;
}

}  // namespace quadctl
