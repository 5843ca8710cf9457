#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "measuring/constellation_capture.h"
#include "measuring/constellation_mask.h"

namespace quadctl {

// Below this many points the figures scatter too much to be worth showing.
inline constexpr std::size_t kModulationErrorMinPoints = 500;
// A capture that sits exactly on the references has no error to divide by.
inline constexpr double kMerCapDb = 60.0;

// MER and EVM of one capture against one mask; both figures are rounded to one decimal and are
// present together, only when at least kModulationErrorMinPoints points were used.
struct ModulationError {
  ConstellationMask mask = ConstellationMask::k64Qam;
  std::size_t points = 0;
  std::optional<double> mer_db;
  std::optional<double> evm_percent;

  bool HasFigures() const { return mer_db.has_value() && evm_percent.has_value(); }
};

// The ideal coordinate on one axis nearest to value; a tie goes to the larger offset.
int NearestReferenceOffset(int value, ConstellationMask mask);

ModulationError MeasureModulationError(std::span<const ConstellationSample> points,
                                       ConstellationMask mask);

// "MER 31.2 dB   EVM 1.9 %", or "MER/EVM: too few points (N)" without figures.
std::string ModulationErrorText(const ModulationError& error);

// "QPSK", "16QAM", "64QAM".
std::string MaskName(ConstellationMask mask);

}  // namespace quadctl
