#include "status/tps_mismatch.h"

#include <cstdio>

#include "protocol/tps_codes.h"

namespace quadctl {
namespace {

using protocol::TpsCodeName;

// The status field's codes in the shared name table; HP shares the rates with LP.
protocol::TpsField CodesOf(TpsField field) {
  switch (field) {
    case TpsField::Constellation:
      return protocol::TpsField::Constellation;
    case TpsField::HpCodeRate:
      return protocol::TpsField::CodeRate;
    case TpsField::GuardInterval:
      return protocol::TpsField::GuardInterval;
    case TpsField::TransmissionMode:
      return protocol::TpsField::TransmissionMode;
  }
  return protocol::TpsField::Constellation;
}

// Adds the field when both codes are comparable and disagree. Only a programmed code with a name
// compares: the automatic guard and mode, and codes the panel lists do not hold, have none.
void Compare(std::vector<TpsDifference>& out, TpsField field, int received, int programmed) {
  if (!TpsCodeName(CodesOf(field), programmed)) return;
  if (received != programmed) out.push_back({field, received, programmed});
}

std::string RateText(int code) {
  if (const auto name = TpsCodeName(protocol::TpsField::CodeRate, code)) {
    return "HP " + std::string(*name);
  }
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
  if (TpsCodeName(protocol::TpsField::Constellation, tps.constellation)) {
    Compare(out, TpsField::Constellation, tps.constellation, p.Constellation);
  }
  Compare(out, TpsField::HpCodeRate, tps.hpCodeRate, p.HpCodeRate);
  Compare(out, TpsField::GuardInterval, tps.guardInterval, p.GuardInterval);
  Compare(out, TpsField::TransmissionMode, tps.mode8k ? 1 : 0, p.FftMode);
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
  if (field == TpsField::HpCodeRate) return RateText(code);
  const std::optional<std::string_view> name = TpsCodeName(CodesOf(field), code);
  if (!name) return "?";
  return (field == TpsField::GuardInterval ? "GI " : "") + std::string(*name);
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
