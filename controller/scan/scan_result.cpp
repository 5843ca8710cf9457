/*
 * Turns a demodulator's lock flags into a lock stage, decides whether a multiplex counts as found,
 * names stages and outcomes through their tables, and derives a result's measured offset and
 * centre. Found and the table's lock column both rest on StageOfFlags, which counts the flags in
 * recovery order.
 */
#include "scan/scan_result.h"

#include <cmath>

namespace quadctl::scan {

namespace {

// One counted Reed-Solomon error stands for one error in 10^7 bits, as in the measuring window.
constexpr double kBitsPerCount = 1e-7;

}  // namespace

LockStage StageOfFlags(std::uint8_t lockFlags) {
  constexpr std::uint8_t kInOrder[] = {kLockFrequencyRecovery, kLockTimeRecovery, kLockTpsDecoder,
                                       kLockDemodulationGood};
  int stage = 0;
  for (std::uint8_t bit : kInOrder) {
    // A flag counts only after all the earlier ones: frequency and TPS set without time gives
    // Frequency, not Tps.
    if ((lockFlags & bit) == 0) break;
    ++stage;
  }
  return static_cast<LockStage>(stage);
}

std::string_view LockStageName(LockStage stage) {
  // The enum's values 0 to 4 index the five names directly.
  return kLockStageNames[static_cast<std::size_t>(stage)];
}

bool Found(std::uint8_t lockFlags) {
  return StageOfFlags(lockFlags) >= LockStage::Tps;
}

double ChannelResult::OffsetKhz() const {
  return KhzOfSteps(offsetSteps) + frequencyErrorHz / 1000.0;
}

int ChannelResult::CentreSteps() const {
  // The whole offset, frequency error included, is rounded to steps before being added to the
  // nominal centre.
  return channel.centreSteps + StepsOfKhz(OffsetKhz());
}

std::string_view ScanOutcomeName(ScanOutcome outcome) {
  return kScanOutcomeNames[static_cast<std::size_t>(outcome)];
}

double ReedSolomonRatio(std::uint32_t count) {
  // A count of 30 gives a ratio of 3e-6.
  return count * kBitsPerCount;
}

}  // namespace quadctl::scan
