// The channels a scan steps through: the built-in UHF and VHF plans, band files for other plans,
// and the narrowing of a plan to a range of channels. Frequencies are counted in raster steps of
// 1/6 MHz (166.67 kHz), the finest raster the unit tunes to that every plan centre sits on, so
// offsets and centres add up exactly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/channel_model.h"

namespace quadctl::scan {

// Raster steps per MHz.
inline constexpr int kStepsPerMhz = 6;
// A centre given in kHz is on the raster when it lies this close to a raster point: band files
// write 578167 for 578 1/6 MHz.
inline constexpr double kRasterToleranceKhz = 0.5;
// What the unit's tuner covers.
inline constexpr int kLowestCentreKhz = 40000;
inline constexpr int kHighestCentreKhz = 1000000;

struct ScanChannel {
  std::string name;      // "34" in UHF; any word in a band file
  int centreSteps = 0;   // nominal centre, raster steps
  int bandwidthMhz = 8;  // 6, 7 or 8

  bool operator==(const ScanChannel&) const = default;
};

struct BandPlan {
  std::string label;  // "UHF", "VHF", or the band file's name without folder and extension
  std::vector<ScanChannel> channels;
};

// A plan that could not be made: the text names the line and field for a band file.
struct BandError {
  std::string message;
};

struct BandResult {
  std::optional<BandPlan> plan;
  BandError error;
};

// Steps of a frequency in kHz (rounded to the nearest raster point), and back.
int StepsOfKhz(double khz);
double KhzOfSteps(int steps);
// The nominal centre as whole kHz (578167 for 578 1/6 MHz).
long long RoundedKhzOfSteps(int steps);
// Whether `khz` is within kRasterToleranceKhz of a raster point.
bool OnRaster(double khz);

// Sets the slot's frequency (on the 166.67 kHz raster) and bandwidth code.
void TuneSlot(ChannelSlot& slot, int steps, int bandwidthMhz);

// "uhf" or "vhf"; nullopt for any other name.
std::optional<BandPlan> BuiltInBand(std::string_view name);

// A band file's text: one channel per line as "NAME CENTRE_KHZ BANDWIDTH_MHZ" (blanks, tabs or
// commas between the fields), '#' starts a comment, blank lines are skipped. `label` names the
// plan; `source` names the file in the errors ("FILE:3: field 2 (centre in kHz): ...").
BandResult ParseBandText(std::string_view text, const std::string& label,
                         const std::string& source);
// "uhf", "vhf" or the path of a band file.
BandResult LoadBand(const std::string& nameOrPath);

// Narrows `plan` to "A-B" (or one channel "A"): with numeric channel names those numbered A to B,
// otherwise the channels from the one named A to the one named B in the plan's order. An error
// when the range is malformed or reaches outside the plan.
BandResult NarrowBand(const BandPlan& plan, std::string_view range);

// "-1,0,1": offsets in raster steps, each within -12..12 (2 MHz), in the order given.
std::optional<std::vector<int>> ParseOffsets(std::string_view text);

}  // namespace quadctl::scan
