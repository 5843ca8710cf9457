// Which demodulator tries which channel at which offset: a free demodulator takes the next
// channel still to do and keeps it through the offsets, in their order, until one locks or none
// is left.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "scan/band_plan.h"

namespace quadctl::scan {

struct Attempt {
  std::size_t channel = 0;  // index into the planner's channels
  std::size_t offset = 0;   // index into its offsets
};

class ScanPlanner {
 public:
  // At least one offset; an empty list tries offset 0.
  ScanPlanner(std::vector<ScanChannel> channels, std::vector<int> offsets);

  // The next channel still to do, at its first offset; nullopt when every channel is taken.
  std::optional<Attempt> Take();
  // The same channel at the next offset; nullopt after the last.
  std::optional<Attempt> NextOffset(const Attempt& attempt) const;

  const ScanChannel& Channel(const Attempt& attempt) const { return channels_[attempt.channel]; }
  int OffsetSteps(const Attempt& attempt) const { return offsets_[attempt.offset]; }
  // The programmed centre of an attempt, in raster steps.
  int ProgrammedSteps(const Attempt& attempt) const;

  std::size_t total() const { return channels_.size(); }
  std::size_t taken() const { return next_; }
  std::size_t offsetCount() const { return offsets_.size(); }

 private:
  std::vector<ScanChannel> channels_;
  std::vector<int> offsets_;
  std::size_t next_ = 0;
};

}  // namespace quadctl::scan
