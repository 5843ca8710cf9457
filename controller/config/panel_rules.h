// Qt-free rules of a demodulator panel: stepper carry, captions, memo texts and the colours the
// widgets use. Kept apart from the widgets so they can be checked without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quadctl::panel {

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kNormalColour = 0xF0F0EA;
inline constexpr std::uint32_t kWarningColour = 0xFFFF00;
inline constexpr std::uint32_t kUnsavedColour = 0xF0F000;
inline constexpr std::uint32_t kStandbyColour = 0xF8F840;
inline constexpr std::uint32_t kPoweredColour = 0x80F040;
inline constexpr std::uint32_t kRestingColour = 0xE0E0D0;
inline constexpr std::uint32_t kProgrammingColour = 0xF0B020;
inline constexpr std::uint32_t kPanelColour = 0xC4C5B4;
inline constexpr std::uint32_t kBarColour = 0x9D9D91;
inline constexpr std::uint32_t kStatusBarColour = 0xDCDCD6;
inline constexpr std::uint32_t kAddressSteppedColour = 0xE0E0D8;
inline constexpr std::uint32_t kActivityOnColour = 0x40D040;
inline constexpr std::uint32_t kActivityIdleColour = 0xD0D0D0;
inline constexpr std::uint32_t kResetBusyColour = 0xFF0000;
inline constexpr std::uint32_t kResetIdleColour = 0xF0F0EA;

inline constexpr int kCoarseMin = 5;
inline constexpr int kCoarseMax = 86;
inline constexpr int kCoarseStart = 49;
inline constexpr int kTuningMin = -3;
inline constexpr int kTuningStart = 190;
inline constexpr int kTuningStartMax = 203;

struct StepperPositions {
  int coarse = 0;
  int tuning = 0;
};

// The carry after a stepper click: a tuning position below -1 borrows from the coarse stepper,
// one above divisor + 1 carries into it. Only the steppers move; the slot keeps what was stored
// before the carry.
StepperPositions CarrySteppers(StepperPositions positions, int rasterDivisor);

// Raster label of a shown slot: "Raster: " + 10000 / divisor + " kHz" for divisors of 59 and
// more, else the bare "Raster: ".
std::string SlotRasterLabel(int rasterDivisor);

// "Frequency  M" followed by the slot number.
std::string SlotLabelText(int slot);

// Item 0 of the frequency list, the read-back slot, is marked with this prefix.
inline constexpr const char* kReadItemPrefix = " Read: ";
inline constexpr const char* kSelectChannelItem = "   Select Ch !";
inline constexpr const char* kUseUpDownText = "Use Up/Down!";
inline constexpr const char* kIdentifierCaption = "     DVB-T Transmitter Identifier";

// Caption of the main read/programme button from the four panels' Read Only state.
std::string MainButtonCaption(const bool (&readOnly)[4]);
bool AllReadOnly(const bool (&readOnly)[4]);

std::vector<std::string> ReadOnlyWaitingLines();
std::vector<std::string> ProgrammingModeLines();

// Item lists of the nine setting boxes (leading blanks are part of the items).
enum class SettingBox {
  kBandwidth,
  kFft,
  kGuard,
  kSpectrum,
  kModulation,
  kHierarchy,
  kHpRate,
  kLpRate,
  kOutput
};
inline constexpr int kSettingBoxCount = 9;
const std::vector<std::string>& SettingItems(SettingBox box);

// A code that names an item of the box, or -1 when the code has no item.
int ItemIndexForCode(SettingBox box, int code);

}  // namespace quadctl::panel
