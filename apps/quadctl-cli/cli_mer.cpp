/*
 * Chooses the reference mask for a capture's MER and EVM and names where it came from.
 * ReceivedConstellation takes a TPS-locked constellation code from a read. MeasureCaptureMer
 * prefers the --mask index, then that received code, then index 2, and records which one in
 * source. The name functions turn that choice into the texts the outputs print.
 */
#include "apps/quadctl-cli/cli_mer.h"

namespace quadctl::link {

std::optional<int> ReceivedConstellation(const ReadResult& read, int demod) {
  // Checked before indexing demods with demod-1.
  if (demod < 1 || demod > 4) return std::nullopt;
  const DemodStatus& st = read.demods[static_cast<std::size_t>(demod - 1)];
  if (!st.present || !st.powered || !st.TpsLocked()) return std::nullopt;
  // This drops the reserved code 3 and anything else outside 0..2.
  if (st.tps.constellation < 0 || st.tps.constellation > 2) return std::nullopt;
  return st.tps.constellation;
}

CaptureMer MeasureCaptureMer(const ConstellationCapture& decoded, std::optional<int> option,
                             std::optional<int> received) {
  CaptureMer mer;
  // Index 2 is the fallback with source left at Default.
  int index = 2;
  if (option) {
    index = *option;
    mer.source = MerMaskSource::Option;
  } else if (received) {
    index = *received;
    mer.source = MerMaskSource::ReceivedTps;
  }
  mer.error =
      quadctl::MeasureModulationError(decoded.samples, quadctl::MaskForConstellation(index));
  return mer;
}

std::string MerMaskSourceName(MerMaskSource source) {
  switch (source) {
    case MerMaskSource::Option:
      return "mask option";
    case MerMaskSource::ReceivedTps:
      return "received TPS";
    case MerMaskSource::Default:
    default:
      return "default";
  }
}

std::string MerMaskText(const CaptureMer& mer) {
  return quadctl::MaskName(mer.error.mask) + " (" + MerMaskSourceName(mer.source) + ")";
}

}  // namespace quadctl::link
