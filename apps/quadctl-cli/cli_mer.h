// The MER and EVM quadctl-cli gives for a capture, and which mask they were measured against.
#pragma once

#include <optional>
#include <string>

#include "link/outcome.h"
#include "measuring/modulation_error.h"

namespace quadctl::link {

// Where a capture's reference came from: the --mask option, the constellation the demodulator
// received through TPS in an earlier read of the same run, or neither (64QAM).
enum class MerMaskSource { Option, ReceivedTps, Default };

struct CaptureMer {
  quadctl::ModulationError error;
  MerMaskSource source = MerMaskSource::Default;
};

// The received constellation code (0..2) of demodulator `demod` (1..4) in a read, while its TPS
// is locked; nullopt otherwise (and for the reserved code 3).
std::optional<int> ReceivedConstellation(const ReadResult& read, int demod);

// `option`: the --mask index when given; `received`: ReceivedConstellation of the last read.
CaptureMer MeasureCaptureMer(const ConstellationCapture& decoded, std::optional<int> option,
                             std::optional<int> received);

// "mask option", "received TPS", "default".
std::string MerMaskSourceName(MerMaskSource source);

// "64QAM (received TPS)": the mask and why it was chosen.
std::string MerMaskText(const CaptureMer& mer);

}  // namespace quadctl::link
