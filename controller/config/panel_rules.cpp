/*
 * Turns panel state into stepper positions, label texts, button captions and setting item lists.
 * Every function is pure apart from the static item tables, which are built on first use and
 * returned by reference. ItemIndexForCode relies on a code and its item index being the same
 * number.
 */
#include "panel_rules.h"

namespace quadctl::panel {

StepperPositions CarrySteppers(StepperPositions positions, int rasterDivisor) {
  // At most one borrow and one carry per call, two tuning steps each. With divisor 60, tuning 62
  // is above 61, so coarse goes up by one and tuning drops to 60. Tuning -2 lowers coarse by one
  // and becomes 0.
  if (positions.tuning < -1) {
    positions.coarse -= 1;
    positions.tuning += 2;
  }
  if (positions.tuning > rasterDivisor + 1) {
    positions.coarse += 1;
    positions.tuning -= 2;
  }
  return positions;
}

std::string SlotRasterLabel(int rasterDivisor) {
  // A divisor below 59, zero included, never reaches the division.
  if (rasterDivisor < 59) return "Raster: ";
  // Integer division: a divisor of 60 gives 10000 / 60 = 166, so the label is "Raster: 166 kHz".
  return "Raster: " + std::to_string(10000 / rasterDivisor) + " kHz";
}

std::string SlotLabelText(int slot) {
  return "Frequency  M" + std::to_string(slot);
}

bool AllReadOnly(const bool (&readOnly)[4]) {
  // One panel that is not Read Only is enough to give the programming caption.
  for (bool r : readOnly) {
    if (!r) return false;
  }
  return true;
}

std::string MainButtonCaption(const bool (&readOnly)[4]) {
  return AllReadOnly(readOnly) ? "Read Settings from Device" : "Load Program to Device";
}

std::vector<std::string> ReadOnlyWaitingLines() {
  return {"", " OFDM Demodulator", "", " Waiting for read process"};
}

std::vector<std::string> ProgrammingModeLines() {
  return {" You can load a new program.", "", " Select a configuration from",
          "   the Frequency window."};
}

const std::vector<std::string>& SettingItems(SettingBox box) {
  // The tables are built on the first call and then shared. The position of an item in its list is
  // the code it stands for.
  static const std::vector<std::string> kBandwidth{"    8 MHz", "    7 MHz", "    6 MHz"};
  static const std::vector<std::string> kFft{"         2 k", "         8 k", "        Auto"};
  static const std::vector<std::string> kGuard{"        1/32", "        1/16", "         1/8",
                                               "         1/4", "        Auto"};
  static const std::vector<std::string> kSpectrum{"   Inverse Sp.", "   Normal Sp."};
  static const std::vector<std::string> kModulation{"       QPSK", "      16QAM", "      64QAM"};
  static const std::vector<std::string> kHierarchy{"       None", "     alpha=1", "     alpha=2",
                                                   "     alpha=4"};
  static const std::vector<std::string> kRates{"1/2", "2/3", "3/4", "5/6", "7/8"};
  static const std::vector<std::string> kOutput{" High Priority TS", " Low Priority TS",
                                                " HP Constellation", " LP Constellation"};
  switch (box) {
    case SettingBox::kBandwidth:
      return kBandwidth;
    case SettingBox::kFft:
      return kFft;
    case SettingBox::kGuard:
      return kGuard;
    case SettingBox::kSpectrum:
      return kSpectrum;
    case SettingBox::kModulation:
      return kModulation;
    case SettingBox::kHierarchy:
      return kHierarchy;
    // HP and LP share one rate list. The default case also returns it, so every box gets a list.
    case SettingBox::kHpRate:
    case SettingBox::kLpRate:
      return kRates;
    case SettingBox::kOutput:
      return kOutput;
    default:
      return kRates;
  }
}

int ItemIndexForCode(SettingBox box, int code) {
  const int count = static_cast<int>(SettingItems(box).size());
  // Within the list the index equals the code, otherwise -1. Guard code 4 gives 4 (Auto) but 5
  // gives -1, and Spectrum code 2 gives -1 because that list has two items.
  return (code >= 0 && code < count) ? code : -1;
}

}  // namespace quadctl::panel
