/*
 * Builds the band plans a scan steps through and converts frequencies between kHz and raster
 * steps. LoadBand tries the built-in names first, then reads the path as a band file.
 * ParseBandText strips comments from each line, splits the rest into fields and checks them
 * through ParseLine, stopping at the first bad line. NarrowBand splits its "A-B" text and lets
 * Range pick channels by number or by name. Centres are stored only as whole raster steps, so kHz
 * text is rounded once on entry.
 */
#include "scan/band_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace quadctl::scan {

namespace {

// ParseOffsets refuses offsets beyond 12 steps (2 MHz) either side.
constexpr int kMaxOffsetSteps = 12;

// One row per built-in band: channels firstChannel..lastChannel sit spacingKhz apart, starting at
// firstCentreKhz.
struct BuiltIn {
  const char* name;
  const char* label;
  int firstChannel;
  int lastChannel;
  int firstCentreKhz;
  int spacingKhz;
  int bandwidthMhz;
};

// UHF 34 is at 474000 + 13 × 8000 = 578000 kHz, which is 3468 steps exactly; both bands' starts
// and spacings are whole numbers of steps.
constexpr BuiltIn kBuiltIns[] = {
    {"uhf", "UHF", 21, 69, 474000, 8000, 8},
    {"vhf", "VHF", 5, 12, 177500, 7000, 7},
};

// The whole text must be an integer. from_chars takes no leading '+' or blank, and a trailing
// character fails the ptr check, so "12 " and "+3" give nullopt.
std::optional<long long> ToInteger(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// As ToInteger, but for a decimal; "inf" and "nan", which from_chars accepts, are refused by the
// isfinite test.
std::optional<double> ToNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Runs of separators count as one, so "34,,578000" gives two fields and never an empty one.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    // A '\r' counts as a separator because LoadBand reads files in binary mode, so Windows line
    // ends reach this point.
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      if (!field.empty()) fields.push_back(std::exchange(field, {}));
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// One line's channel, or the error text after "SOURCE:LINE: ".
std::optional<ScanChannel> ParseLine(const std::vector<std::string>& f, std::string& error) {
  // The fields are checked in order, so the error names the first bad one.
  if (f.size() != 3) {
    error = "expected 3 fields (name, centre in kHz, bandwidth in MHz), found " +
            std::to_string(f.size());
    return std::nullopt;
  }
  const std::optional<double> khz = ToNumber(f[1]);
  if (!khz || *khz < kLowestCentreKhz || *khz > kHighestCentreKhz) {
    error = "field 2 (centre in kHz): '" + f[1] + "' is not a frequency from " +
            std::to_string(kLowestCentreKhz) + " to " + std::to_string(kHighestCentreKhz);
    return std::nullopt;
  }
  // A centre inside the tuner range can still be off the raster. 578100 kHz is 3468.6 steps, which
  // rounds to 3469 = 578166.67 kHz; that is 66.7 kHz away, so the line fails and the message names
  // 578167.
  if (!OnRaster(*khz)) {
    error = "field 2 (centre in kHz): " + f[1] + " is not on the 166.67 kHz raster (nearest " +
            std::to_string(RoundedKhzOfSteps(StepsOfKhz(*khz))) + ")";
    return std::nullopt;
  }
  const std::optional<long long> bw = ToInteger(f[2]);
  // The bandwidth must be a plain integer, so "8.0" fails here even though it would pass as a
  // centre.
  if (!bw || *bw < 6 || *bw > 8) {
    error = "field 3 (bandwidth in MHz): '" + f[2] + "' is not 6, 7 or 8";
    return std::nullopt;
  }
  return ScanChannel{f[0], StepsOfKhz(*khz), static_cast<int>(*bw)};
}

BandResult Failure(std::string message) {
  return {std::nullopt, {std::move(message)}};
}

// The channels from `first` to `last`: by number when every name is a number (the range must lie
// within the plan's numbers), else by name in the plan's order.
std::optional<std::vector<ScanChannel>> Range(const BandPlan& plan, const std::string& first,
                                              const std::string& last) {
  bool numeric = true;
  // Numeric mode needs every channel name to parse as an integer; a single word name puts the
  // whole plan in name order.
  for (const ScanChannel& c : plan.channels) numeric = numeric && ToInteger(c.name).has_value();
  std::vector<ScanChannel> picked;
  if (numeric) {
    const std::optional<long long> a = ToInteger(first);
    const std::optional<long long> b = ToInteger(last);
    // These dereferences rely on two things: numeric means every name parsed, and NarrowBand
    // refuses an empty plan before calling.
    long long low = *ToInteger(plan.channels.front().name);
    long long high = low;
    for (const ScanChannel& c : plan.channels) {
      low = std::min(low, *ToInteger(c.name));
      high = std::max(high, *ToInteger(c.name));
    }
    // The bounds are the lowest and highest numbers wherever they stand in the plan. A range that
    // reaches past them, like 60-80 in UHF, is refused rather than trimmed.
    if (!a || !b || *a > *b || *a < low || *b > high) return std::nullopt;
    for (const ScanChannel& c : plan.channels) {
      // The picked channels keep plan order and are not sorted by number.
      if (*ToInteger(c.name) >= *a && *ToInteger(c.name) <= *b) picked.push_back(c);
    }
  } else {
    auto named = [&plan](const std::string& name) {
      return std::find_if(plan.channels.begin(), plan.channels.end(),
                          [&name](const ScanChannel& c) { return c.name == name; });
    };
    const auto from = named(first);
    const auto to = named(last);
    // Each name resolves to its first match. B standing before A in the plan is refused, so name
    // ranges only run forward.
    if (from == plan.channels.end() || to == plan.channels.end() || from > to) return std::nullopt;
    picked.assign(from, to + 1);
  }
  // Gaps in the numbering can leave nothing between A and B, and that counts as a failure.
  if (picked.empty()) return std::nullopt;
  return picked;
}

}  // namespace

int StepsOfKhz(double khz) {
  // The formula is kHz × 6 / 1000, rounded to nearest: 578167 kHz gives 3469.002, so 3469 steps.
  return static_cast<int>(std::lround(khz * kStepsPerMhz / 1000.0));
}

double KhzOfSteps(int steps) {
  return steps * 1000.0 / kStepsPerMhz;
}

long long RoundedKhzOfSteps(int steps) {
  return std::llround(KhzOfSteps(steps));
}

void TuneSlot(ChannelSlot& slot, int steps, int bandwidthMhz) {
  constexpr int kStepsPer10Mhz = kStepsPerMhz * 10;  // the slot's raster divisor 60
  // The slot holds whole 10 MHz units plus sixths of a MHz. 3469 steps give Frequency 57 and
  // RasterSteps 49, that is 570 + 49/6 = 578.167 MHz.
  slot.Frequency = steps / kStepsPer10Mhz;
  slot.RasterSteps = steps % kStepsPer10Mhz;
  slot.RasterDivisor = kStepsPer10Mhz;
  // The bandwidth code is 0 for 8 MHz, 1 for 7 and 2 for 6; any other value falls to 0.
  slot.Bandwidth = bandwidthMhz == 7 ? 1 : bandwidthMhz == 6 ? 2 : 0;
}

bool OnRaster(double khz) {
  return std::abs(khz - KhzOfSteps(StepsOfKhz(khz))) <= kRasterToleranceKhz;
}

std::optional<BandPlan> BuiltInBand(std::string_view name) {
  for (const BuiltIn& b : kBuiltIns) {
    if (name != b.name) continue;
    BandPlan plan{b.label, {}};
    for (int n = b.firstChannel; n <= b.lastChannel; ++n) {
      const int khz = b.firstCentreKhz + b.spacingKhz * (n - b.firstChannel);
      plan.channels.push_back({std::to_string(n), StepsOfKhz(khz), b.bandwidthMhz});
    }
    return plan;
  }
  return std::nullopt;
}

BandResult ParseBandText(std::string_view text, const std::string& label,
                         const std::string& source) {
  BandPlan plan{label, {}};
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Text after the first '#' is dropped before splitting. A comment-only or blank line then
    // gives no fields and is skipped, but it still counts toward the line number in errors.
    const std::vector<std::string> fields = Fields(line.substr(0, line.find('#')));
    if (fields.empty()) continue;
    std::string error;
    const std::optional<ScanChannel> channel = ParseLine(fields, error);
    if (!channel) return Failure(source + ":" + std::to_string(number) + ": " + error);
    // Names must be unique because Range and NarrowBand select channels by name.
    for (const ScanChannel& other : plan.channels) {
      if (other.name == channel->name) {
        return Failure(source + ":" + std::to_string(number) + ": field 1 (name): '" +
                       channel->name + "' is named twice");
      }
    }
    plan.channels.push_back(*channel);
  }
  // A file holding only comments or blank lines is an error, not an empty plan.
  if (plan.channels.empty()) return Failure(source + ": no channel in the file");
  return {plan, {}};
}

BandResult LoadBand(const std::string& nameOrPath) {
  // Built-in names win, so a file called uhf in the current folder is never read by that name.
  if (std::optional<BandPlan> plan = BuiltInBand(nameOrPath)) return {plan, {}};
  std::ifstream in(nameOrPath, std::ios::binary);
  if (!in) return Failure("unknown band '" + nameOrPath + "' (uhf, vhf or a band file)");
  std::ostringstream text;
  text << in.rdbuf();
  // The label is the file name without folder or extension: "bands/local.txt" gives "local".
  return ParseBandText(text.str(), std::filesystem::path(nameOrPath).stem().string(), nameOrPath);
}

BandResult NarrowBand(const BandPlan& plan, std::string_view range) {
  // The search starts at index 1, so a leading '-' belongs to A: "-3" is one channel named -3, not
  // an empty A.
  const std::size_t dash = range.find('-', 1);
  const std::string first(range.substr(0, dash));
  // With no dash B equals A, so "34" narrows to that one channel. "21-" leaves B empty and fails.
  const std::string last(dash == std::string_view::npos ? first : range.substr(dash + 1));
  if (first.empty() || last.empty() || plan.channels.empty()) {
    return Failure("--channels wants A-B, not '" + std::string(range) + "'");
  }
  std::optional<std::vector<ScanChannel>> picked = Range(plan, first, last);
  if (!picked) {
    return Failure("channels " + std::string(range) + " are not a range inside the band " +
                   plan.label + " (" + plan.channels.front().name + "-" +
                   plan.channels.back().name + ")");
  }
  return {BandPlan{plan.label, std::move(*picked)}, {}};
}

std::optional<std::vector<int>> ParseOffsets(std::string_view text) {
  std::vector<int> offsets;
  std::stringstream in{std::string(text)};
  std::string item;
  while (std::getline(in, item, ',')) {
    // A leading '+' is stripped because ToInteger refuses it, so "+1" and "1" both give 1.
    const std::optional<long long> n = ToInteger(item.starts_with('+') ? item.substr(1) : item);
    // The first bad item fails the whole list, and an empty item between two commas counts as bad.
    if (!n || *n < -kMaxOffsetSteps || *n > kMaxOffsetSteps) return std::nullopt;
    offsets.push_back(static_cast<int>(*n));
  }
  // An empty text yields no items and so returns nullopt, not an empty list.
  if (offsets.empty()) return std::nullopt;
  return offsets;
}

}  // namespace quadctl::scan
