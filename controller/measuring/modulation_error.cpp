#include "measuring/modulation_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "common/number_format.h"
#include "protocol/tps_codes.h"

namespace quadctl {
namespace {

// Positive offsets of the ideal points on one axis, outermost last; the grid is symmetric.
std::span<const int> PositiveOffsets(ConstellationMask mask) {
  static constexpr std::array<int, 1> kQpsk = {60};
  static constexpr std::array<int, 2> k16Qam = {27, 81};
  static constexpr std::array<int, 4> k64Qam = {13, 39, 65, 91};
  switch (mask) {
    case ConstellationMask::kQpsk:
      return kQpsk;
    case ConstellationMask::k16Qam:
      return k16Qam;
    case ConstellationMask::k64Qam:
    default:
      return k64Qam;
  }
}

double RoundToTenth(double value) {
  return std::round(value * 10.0) / 10.0;
}

// The decision of every sample value (-128 ... 127) of one mask, made once, so that a capture of
// ten thousand points costs two look-ups a point.
using DecisionTable = std::array<int, 256>;

const DecisionTable& DecisionsOf(ConstellationMask mask) {
  static const std::array<DecisionTable, 3> kTables = [] {
    std::array<DecisionTable, 3> tables{};
    for (std::size_t m = 0; m < 3; ++m) {
      for (int v = -128; v <= 127; ++v) {
        tables[m][static_cast<std::size_t>(v + 128)] =
            NearestReferenceOffset(v, static_cast<ConstellationMask>(m));
      }
    }
    return tables;
  }();
  return kTables[PositiveOffsets(mask).size() / 2];
}

}  // namespace

int NearestReferenceOffset(int value, ConstellationMask mask) {
  // Searching the magnitude keeps the grid's symmetry; comparing with <= lets the outer of two
  // equally near offsets win, which is the larger magnitude on either side of zero.
  const int magnitude = std::abs(value);
  int best = 0;
  int best_distance = 0;
  for (int offset : PositiveOffsets(mask)) {
    const int distance = std::abs(magnitude - offset);
    if (best == 0 || distance <= best_distance) {
      best = offset;
      best_distance = distance;
    }
  }
  return value < 0 ? -best : best;
}

ModulationError MeasureModulationError(std::span<const ConstellationSample> points,
                                       ConstellationMask mask) {
  ModulationError result;
  result.mask = mask;
  result.points = points.size();
  if (points.size() < kModulationErrorMinPoints) return result;

  // Integer sums: 10,704 points of at most 2 * 255^2 each stay far inside 64 bits.
  long long ideal_sum = 0;
  long long error_sum = 0;
  // Beyond the outermost offset every value decides alike, so clamping changes no decision.
  const DecisionTable& decide = DecisionsOf(mask);
  for (const ConstellationSample& p : points) {
    const int ideal_x = decide[static_cast<std::size_t>(std::clamp(p.x, -128, 127) + 128)];
    const int ideal_y = decide[static_cast<std::size_t>(std::clamp(p.y, -128, 127) + 128)];
    const int dx = p.x - ideal_x;
    const int dy = p.y - ideal_y;
    ideal_sum += ideal_x * ideal_x + ideal_y * ideal_y;
    error_sum += dx * dx + dy * dy;
  }
  const double mer =
      error_sum == 0
          ? kMerCapDb
          : 10.0 * std::log10(static_cast<double>(ideal_sum) / static_cast<double>(error_sum));
  result.mer_db = RoundToTenth(mer < kMerCapDb ? mer : kMerCapDb);
  const double outermost = std::sqrt(2.0) * PositiveOffsets(mask).back();
  const double rms_error =
      std::sqrt(static_cast<double>(error_sum) / static_cast<double>(points.size()));
  result.evm_percent = RoundToTenth(100.0 * rms_error / outermost);
  return result;
}

std::string ModulationErrorText(const ModulationError& error) {
  if (!error.HasFigures()) {
    return "MER/EVM: too few points (" + std::to_string(error.points) + ")";
  }
  return "MER " + FormatFixed(*error.mer_db, 1) + " dB   EVM " +
         FormatFixed(*error.evm_percent, 1) + " %";
}

std::string MaskName(ConstellationMask mask) {
  // A value outside the three draws the 64QAM mask, and is named so.
  const ConstellationMask drawn = MaskForConstellation(static_cast<int>(mask));
  return std::string(
      *protocol::TpsCodeName(protocol::TpsField::Constellation, static_cast<int>(drawn)));
}

}  // namespace quadctl
