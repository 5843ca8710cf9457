/*
 * Reads the YAML units file into an ExporterConfig and refuses the whole file at the first
 * problem, naming the line and the field path at fault. Each reader throws a FileError, which
 * ParseUnitsFile turns into a single error text, so no partly read configuration is returned.
 * Limits are layered: the fleet thresholds seed each unit's, and a unit's seed each of its four
 * demodulators'. DescribeUnitChanges compares two configurations by name, address and port
 * together.
 */
#include "units_file.h"

#include <arpa/inet.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "common/loopback.h"

namespace quadctl::exporter {

namespace {

// Floor for poll_interval; a shorter value is refused, not raised to it.
constexpr std::int64_t kMinPollIntervalMs = 100;

// A refusal of the file, naming where and what.
struct FileError {
  // One-based, as LineOf gives; ReadUnits and ReadConfig use 1 where no node marks a place.
  int line = 0;
  // A dotted path such as units[2].thresholds.min_snr_db; it is empty for errors about the root,
  // and then left out of the message.
  std::string field;
  std::string message;
};

// yaml-cpp marks count lines from zero; editors count from one.
int LineOf(const YAML::Node& node) {
  return node.Mark().line + 1;
}

[[noreturn]] void Fail(const YAML::Node& node, const std::string& field, const std::string& what) {
  throw FileError{LineOf(node), field, what};
}

// Maps and lists are refused here, so a list written where one value belongs is reported against
// its field rather than read as text.
std::string Scalar(const YAML::Node& node, const std::string& field) {
  if (!node.IsScalar()) Fail(node, field, "expected a single value");
  return node.Scalar();
}

// For example "1m30s" gives 90000; with minMs 1000, "500ms" is refused as too short.
std::int64_t Duration(const YAML::Node& node, const std::string& field, std::int64_t minMs) {
  const std::string text = Scalar(node, field);
  const std::optional<std::int64_t> ms = ParseDurationMs(text);
  if (!ms) Fail(node, field, "\"" + text + "\" is not a duration (such as 500ms, 1s, 10m)");
  if (*ms < minMs)
    Fail(node, field, "\"" + text + "\" is shorter than " + std::to_string(minMs) + "ms");
  return *ms;
}

std::uint16_t Port(const YAML::Node& node, const std::string& field) {
  const std::string text = Scalar(node, field);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text, so "80x" and " 80" fail; it reads no sign into an
  // unsigned, so "-1" fails too; 0 is refused as no port.
  if (ec != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535) {
    Fail(node, field, "\"" + text + "\" is not a port (1 to 65535)");
  }
  return static_cast<std::uint16_t>(value);
}

// "[1, 3]": demodulators 1..4, each once.
std::vector<int> Demods(const YAML::Node& node, const std::string& field) {
  if (!node.IsSequence()) Fail(node, field, "expected a list of demodulators such as [1, 3]");
  std::vector<int> demods;
  for (std::size_t i = 0; i < node.size(); ++i) {
    const std::string text = Scalar(node[i], field);
    // Only the single characters 1 to 4 pass, so "01" or "4.0" is refused; an empty list passes
    // and yields an empty vector.
    if (text.size() != 1 || text[0] < '1' || text[0] > '4') {
      Fail(node[i], field, "\"" + text + "\" is not a demodulator (1 to 4)");
    }
    const int demod = text[0] - '0';
    if (std::ranges::find(demods, demod) != demods.end()) {
      Fail(node[i], field, "demodulator " + text + " is listed twice");
    }
    demods.push_back(demod);
  }
  return demods;
}

void RejectUnknownKeys(const YAML::Node& map, const std::set<std::string>& known,
                       const std::string& prefix) {
  for (const auto& entry : map) {
    // A key that is itself a list or map has no text of its own and is reported as "?".
    const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : "?";
    if (!known.contains(key)) Fail(entry.first, prefix + key, "unknown field");
  }
}

// What each quantity can be, in the order of kThresholdQuantities. A limit outside it is a typo
// (an S/N limit of 180 dB, a negative BER) that would silence or flood the alert.
struct LimitRange {
  double low;
  double high;
  const char* text;
};
// Indexed by the same position q as LimitOf, so the entries must follow its switch: S/N, MER,
// Reed-Solomon BER, frequency error. Both bounds are inclusive.
constexpr LimitRange kLimitRanges[] = {
    {0, 60, "0 to 60 dB"}, {0, 60, "0 to 60 dB"}, {0, 1, "0 to 1"}, {0, 10e6, "0 to 10000000 Hz"}};

std::optional<double>& LimitOf(Thresholds& thresholds, std::size_t quantity) {
  switch (quantity) {
    case 0:
      return thresholds.minSnrDb;
    case 1:
      return thresholds.minMerDb;
    case 2:
      return thresholds.maxBerReedSolomon;
    // Position 3, and any higher one, reaches the frequency error limit.
    default:
      return thresholds.maxFrequencyErrorHz;
  }
}

std::set<std::string> QuantityKeys() {
  return {kThresholdQuantities.begin(), kThresholdQuantities.end()};
}

// The limits a mapping sets, over those of the level above; the others stay as they were.
void ReadLimits(const YAML::Node& node, const std::string& at, Thresholds& into) {
  for (std::size_t q = 0; q < kThresholdQuantities.size(); ++q) {
    const std::string key(kThresholdQuantities[q]);
    // An absent key leaves the inherited limit in place, which is how each level overrides only
    // the quantities it names.
    if (!node[key]) continue;
    const std::string field = at + "." + key;
    const std::string text = Scalar(node[key], field);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", which isfinite turns away; trailing text such as "18dB"
    // fails the end check.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
      Fail(node[key], field, "\"" + text + "\" is not a number");
    }
    const LimitRange& range = kLimitRanges[q];
    // Both ends are allowed: 60 passes for S/N, 60.1 does not.
    if (value < range.low || value > range.high) {
      Fail(node[key], field, "\"" + text + "\" is outside " + range.text);
    }
    LimitOf(into, q) = value;
  }
}

Thresholds ReadFleetThresholds(const YAML::Node& node) {
  Thresholds fleet;
  // The BER limit has this default even when the file has no thresholds section; the other limits
  // stay unset unless the file gives them.
  fleet.maxBerReedSolomon = kQefBerReedSolomon;
  if (!node) return fleet;
  if (!node.IsMap()) Fail(node, "thresholds", "expected limits such as min_snr_db: 18");
  RejectUnknownKeys(node, QuantityKeys(), "thresholds.");
  ReadLimits(node, "thresholds", fleet);
  return fleet;
}

// "demods: {2: {min_snr_db: 20}}": a demodulator's own limits over its unit's.
void ReadDemodThresholds(const YAML::Node& node, const std::string& at,
                         std::array<Thresholds, 4>& demods) {
  if (!node.IsMap()) Fail(node, at, "expected demodulator: limits, such as 2: {min_snr_db: 20}");
  std::set<std::string> seen;
  for (const auto& entry : node) {
    const std::string key = Scalar(entry.first, at);
    // Keys are compared as text, and a repeated one is refused rather than letting the later
    // limits overwrite the earlier.
    if (key.size() != 1 || key[0] < '1' || key[0] > '4') {
      Fail(entry.first, at + "." + key, "not a demodulator (1 to 4)");
    }
    if (!seen.insert(key).second) Fail(entry.first, at + "." + key, "listed twice");
    const std::string field = at + "." + key;
    if (!entry.second.IsMap()) Fail(entry.second, field, "expected limits such as min_snr_db: 20");
    RejectUnknownKeys(entry.second, QuantityKeys(), field + ".");
    // Key '2' selects index 1; the array already holds the unit's limits, so only the quantities
    // named here change.
    ReadLimits(entry.second, field, demods[static_cast<std::size_t>(key[0] - '1')]);
  }
}

// Example: fleet min_snr_db 18, unit min_snr_db 20 and demods {2: {min_snr_db: 22}} give 20, 22,
// 20, 20 for demodulators 1 to 4.
std::array<Thresholds, 4> ReadUnitThresholds(const YAML::Node& node, const std::string& at,
                                             const Thresholds& fleet) {
  std::array<Thresholds, 4> demods;
  // Without a thresholds section every demodulator takes the fleet limits unchanged.
  demods.fill(fleet);
  if (!node) return demods;
  if (!node.IsMap()) Fail(node, at, "expected limits such as min_snr_db: 18");
  std::set<std::string> known = QuantityKeys();
  known.insert("demods");
  RejectUnknownKeys(node, known, at + ".");
  Thresholds unit = fleet;
  ReadLimits(node, at, unit);
  // Refilled after the unit's own limits are read, so demodulators without an entry of their own
  // inherit them.
  demods.fill(unit);
  if (node["demods"]) ReadDemodThresholds(node["demods"], at + ".demods", demods);
  return demods;
}

UnitConfig ReadUnit(const YAML::Node& node, std::size_t index, const Thresholds& fleet,
                    bool loopbackOnly) {
  const std::string at = "units[" + std::to_string(index) + "]";
  if (!node.IsMap()) Fail(node, at, "expected name, address and port");
  RejectUnknownKeys(node, {"name", "address", "port", "capture", "thresholds"}, at + ".");
  UnitConfig unit;
  // Kept so that later messages can point to the unit's place in the file.
  unit.line = LineOf(node);
  if (!node["name"]) Fail(node, at + ".name", "missing");
  unit.name = Scalar(node["name"], at + ".name");
  if (unit.name.empty()) Fail(node["name"], at + ".name", "empty");
  if (!node["address"]) Fail(node, at + ".address", "missing");
  unit.address = Scalar(node["address"], at + ".address");
  in_addr parsed{};
  if (inet_pton(AF_INET, unit.address.c_str(), &parsed) != 1) {
    Fail(node["address"], at + ".address", "\"" + unit.address + "\" is not an IPv4 address");
  }
  // Stored in host byte order; the text form stays in address for messages.
  unit.ipv4 = ntohl(parsed.s_addr);
  if (const std::string why = SendRefusal(unit.ipv4, loopbackOnly); !why.empty()) {
    Fail(node["address"], at + ".address", "\"" + unit.address + "\": " + why);
  }
  // An absent port leaves whatever value UnitConfig starts with.
  if (node["port"]) unit.port = Port(node["port"], at + ".port");
  if (node["capture"]) unit.capture = Demods(node["capture"], at + ".capture");
  unit.thresholds = ReadUnitThresholds(node["thresholds"], at + ".thresholds", fleet);
  return unit;
}

void ReadUnits(const YAML::Node& node, const Thresholds& fleet, ExporterConfig& config,
               bool loopbackOnly) {
  if (!node) throw FileError{1, "units", "missing"};
  if (!node.IsSequence()) Fail(node, "units", "expected a list of units");
  if (node.size() == 0) Fail(node, "units", "the list of units is empty");
  std::set<std::string> names;
  std::set<std::uint32_t> addresses;
  for (std::size_t i = 0; i < node.size(); ++i) {
    UnitConfig unit = ReadUnit(node[i], i, fleet, loopbackOnly);
    const std::string at = "units[" + std::to_string(i) + "]";
    // Checked after ReadUnit, so an error inside this unit is reported first; the duplicate error
    // points at the second occurrence.
    if (!names.insert(unit.name).second) {
      Fail(node[i]["name"], at + ".name", "\"" + unit.name + "\" is named twice");
    }
    // Replies are matched to their unit by source; two units on one address would be ambiguous.
    if (!addresses.insert(unit.ipv4).second) {
      Fail(node[i]["address"], at + ".address", "\"" + unit.address + "\" is listed twice");
    }
    config.units.push_back(std::move(unit));
  }
}

void ReadDeviceNames(const YAML::Node& node, ExporterConfig& config) {
  if (!node.IsMap()) Fail(node, "device_names", "expected device type: name pairs");
  for (const auto& entry : node) {
    const std::string key = Scalar(entry.first, "device_names");
    int type = 0;
    // The whole key must parse as an integer; keys such as 1 and 01 both give type 1, and the
    // later one read wins.
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), type);
    if (ec != std::errc{} || end != key.data() + key.size()) {
      Fail(entry.first, "device_names." + key, "not a device type number");
    }
    config.deviceNames[type] = Scalar(entry.second, "device_names." + key);
  }
}

ExporterConfig ReadConfig(const YAML::Node& root, bool loopbackOnly) {
  if (!root.IsMap()) throw FileError{1, "", "expected a mapping with a units list"};
  RejectUnknownKeys(root,
                    {"poll_interval", "query_interval", "controller_port", "ts_port",
                     "capture_interval", "device_names", "thresholds", "units"},
                    "");
  ExporterConfig config;
  // Each setting is optional and keeps ExporterConfig's default when absent; the minimums are 100
  // ms for polling, 1 s for queries and 10 s for captures.
  if (root["poll_interval"]) {
    config.pollIntervalMs = Duration(root["poll_interval"], "poll_interval", kMinPollIntervalMs);
  }
  if (root["query_interval"]) {
    config.queryIntervalMs = Duration(root["query_interval"], "query_interval", 1000);
  }
  if (root["controller_port"]) {
    config.controllerPort = Port(root["controller_port"], "controller_port");
  }
  if (root["ts_port"]) config.tsPort = Port(root["ts_port"], "ts_port");
  if (root["capture_interval"]) {
    config.captureIntervalMs = Duration(root["capture_interval"], "capture_interval", 10000);
  }
  if (root["device_names"]) ReadDeviceNames(root["device_names"], config);
  // The fleet limits are complete before any unit is read, since each unit's thresholds start from
  // them.
  ReadUnits(root["units"], ReadFleetThresholds(root["thresholds"]), config, loopbackOnly);
  return config;
}

}  // namespace

// Positions follow kLimitRanges and LimitOf: S/N, MER, BER, frequency error.
std::array<std::optional<double>, 4> ThresholdValues(const Thresholds& thresholds) {
  return {thresholds.minSnrDb, thresholds.minMerDb, thresholds.maxBerReedSolomon,
          thresholds.maxFrequencyErrorHz};
}

std::string SendRefusal(std::uint32_t address, bool loopbackOnly) {
  // Only the first octet is tested: 0 is refused, 224 to 239 is multicast, and 240 and above is
  // reserved, which includes the broadcast 255.255.255.255.
  const std::uint32_t first = address >> 24;
  if (first == 0) return "not a unit address";
  if (first >= 224 && first <= 239) return "a multicast address";
  if (first >= 240) return "a reserved or broadcast address";
  if (loopbackOnly && !IsLoopbackV4(address)) {
    return "outside 127.0.0.0/8, refused with QUADCTL_LOOPBACK_ONLY=1";
  }
  return {};
}

std::optional<std::int64_t> ParseDurationMs(std::string_view text) {
  // Example: "1m30s" reads 1 with unit m (60000), then 30 with s (1000), giving 90000; a bare
  // "500" has no unit and fails, as does "1.5s" at the dot.
  if (text.empty()) return std::nullopt;
  std::int64_t total = 0;
  while (!text.empty()) {
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars reads a minus sign into int64, so "-5s" is caught by number < 0.
    if (ec != std::errc{} || number < 0 || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    std::int64_t unitMs = 0;
    // "ms" is tested before 'm'; otherwise "500ms" would read as 500 minutes and then fail on the
    // leftover s.
    if (text.starts_with("ms")) {
      unitMs = 1;
      text.remove_prefix(2);
    } else if (!text.empty()) {
      switch (text.front()) {
        case 's':
          unitMs = 1000;
          break;
        case 'm':
          unitMs = 60'000;
          break;
        case 'h':
          unitMs = 3'600'000;
          break;
        case 'd':
          unitMs = 86'400'000;
          break;
        default:
          return std::nullopt;
      }
      text.remove_prefix(1);
    } else {
      return std::nullopt;
    }
    // Checks that total + number * unitMs stays within INT64_MAX before computing it, so a huge
    // duration is refused instead of overflowing.
    if (number > (INT64_MAX - total) / unitMs) return std::nullopt;
    total += number * unitMs;
  }
  return total;
}

UnitsFileResult ParseUnitsFile(const std::string& text, bool loopbackOnly) {
  try {
    return {ReadConfig(YAML::Load(text), loopbackOnly), {}};
  } catch (const FileError& e) {
    std::string where = "line " + std::to_string(e.line) + ": ";
    if (!e.field.empty()) where += e.field + ": ";
    return {std::nullopt, where + e.message};
  } catch (const YAML::Exception& e) {
    // yaml-cpp's syntax errors carry a zero-based mark as well, so they are shifted the same way.
    return {std::nullopt, "line " + std::to_string(e.mark.line + 1) + ": " + e.msg};
  }
}

namespace {

// A unit counts as the same across two files only if name, address and port all match; the newline
// keeps the name from running into the address digits.
std::string Key(const UnitConfig& u) {
  return u.name + "\n" + std::to_string(u.ipv4) + ":" + std::to_string(u.port);
}

// "2 added (c, d)": the names, a long list cut short.
std::string Listed(const char* what, const std::vector<std::string>& names) {
  // Example: 12 names give "12 added (a, b, ... j and 2 more)"; no names give just "0 added".
  constexpr std::size_t kNamesShown = 10;
  std::string text = std::to_string(names.size()) + " " + what;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    text += (i == 0 ? " (" : ", ") + names[i];
  }
  if (names.size() > kNamesShown) {
    text += " and " + std::to_string(names.size() - kNamesShown) + " more";
  }
  if (!names.empty()) text += ")";
  return text;
}

}  // namespace

std::string DescribeUnitChanges(const ExporterConfig& before, const ExporterConfig& after) {
  std::set<std::string> old;
  for (const UnitConfig& u : before.units) old.insert(Key(u));
  std::set<std::string> now;
  std::vector<std::string> added;
  std::vector<std::string> kept;
  // A unit whose key changed, for example by a new port, appears once as removed and once as
  // added.
  for (const UnitConfig& u : after.units) {
    now.insert(Key(u));
    (old.contains(Key(u)) ? kept : added).push_back(u.name);
  }
  std::vector<std::string> removed;
  for (const UnitConfig& u : before.units) {
    if (!now.contains(Key(u))) removed.push_back(u.name);
  }
  return Listed("added", added) + ", " + Listed("removed", removed) + ", " + Listed("kept", kept);
}

UnitsFileResult LoadUnitsFile(const std::string& path, bool loopbackOnly) {
  // Read whole and unaltered; a parse error gets the path as a prefix so a reload message names
  // the file.
  std::ifstream file(path, std::ios::binary);
  if (!file) return {std::nullopt, "cannot read " + path};
  std::ostringstream text;
  text << file.rdbuf();
  UnitsFileResult result = ParseUnitsFile(text.str(), loopbackOnly);
  if (!result.error.empty()) result.error = path + ": " + result.error;
  return result;
}

}  // namespace quadctl::exporter
