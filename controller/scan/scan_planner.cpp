/*
 * Hands out each channel once in list order and steps an attempt through the offset list; next_ is
 * the only state that changes.
 */
#include "scan/scan_planner.h"

namespace quadctl::scan {

ScanPlanner::ScanPlanner(std::vector<ScanChannel> channels, std::vector<int> offsets)
    : channels_(std::move(channels)), offsets_(std::move(offsets)) {
  // An empty list becomes {0}.
  if (offsets_.empty()) offsets_.push_back(0);
}

std::optional<Attempt> ScanPlanner::Take() {
  if (next_ >= channels_.size()) return std::nullopt;
  return Attempt{next_++, 0};
}

std::optional<Attempt> ScanPlanner::NextOffset(const Attempt& attempt) const {
  if (attempt.offset + 1 >= offsets_.size()) return std::nullopt;
  return Attempt{attempt.channel, attempt.offset + 1};
}

int ScanPlanner::ProgrammedSteps(const Attempt& attempt) const {
  // For example, 3468 + 1 step gives 3469.
  return Channel(attempt).centreSteps + OffsetSteps(attempt);
}

}  // namespace quadctl::scan
