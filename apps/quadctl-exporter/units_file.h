// The exporter's units file (YAML): which units to poll, how often, and from which port.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl::exporter {

inline constexpr std::uint16_t kDefaultPort = 56925;
inline constexpr std::uint16_t kDefaultSamplePort = 59925;

// The QEF limit of the BER before Reed-Solomon, the one limit every demodulator has unless the
// file sets another.
inline constexpr double kQefBerReedSolomon = 2e-4;

// What an alert compares one demodulator against. An empty limit is not watched: a demodulator
// whose channel nobody has given an S/N limit raises no S/N alert.
struct Thresholds {
  std::optional<double> minSnrDb;
  std::optional<double> minMerDb;
  std::optional<double> maxBerReedSolomon;
  std::optional<double> maxFrequencyErrorHz;

  bool operator==(const Thresholds&) const = default;
};

// The quantities as the units file and the metric's label name them, in the order above.
inline constexpr std::array<std::string_view, 4> kThresholdQuantities = {
    "min_snr_db", "min_mer_db", "max_ber_reed_solomon", "max_frequency_error_hz"};

// The limits in the order of kThresholdQuantities.
std::array<std::optional<double>, 4> ThresholdValues(const Thresholds& thresholds);

struct UnitConfig {
  std::string name;
  std::string address;     // dotted IPv4, as written
  std::uint32_t ipv4 = 0;  // host byte order
  std::uint16_t port = kDefaultPort;
  int line = 0;              // where the unit starts in the file, for messages
  std::vector<int> capture;  // demodulators 1..4 captured for MER, each once per interval
  // Of demodulators 1..4: the fleet's defaults, over them the unit's, over those the
  // demodulator's own.
  std::array<Thresholds, 4> thresholds{};

  bool operator==(const UnitConfig&) const = default;
};

struct ExporterConfig {
  std::int64_t pollIntervalMs = 1000;
  std::int64_t queryIntervalMs = 600000;
  std::uint16_t controllerPort = kDefaultPort;
  std::uint16_t tsPort = kDefaultSamplePort;  // where the units stream capture samples to
  std::int64_t captureIntervalMs = 60000;
  // Device type -> name for quadctl_unit_info; "Unknown Device" for a type not listed.
  std::map<int, std::string> deviceNames;
  std::vector<UnitConfig> units;
};

struct UnitsFileResult {
  std::optional<ExporterConfig> config;
  // "line 7: units[1].address: ..." when the file was refused.
  std::string error;
};

// Whether the exporter may send to address (host byte order): never to "this network",
// multicast, reserved or broadcast addresses, and only to 127.0.0.0/8 when loopbackOnly. Empty
// when allowed, else why not.
std::string SendRefusal(std::uint32_t address, bool loopbackOnly);

// "250ms", "1s", "10m", "1h", "1d" and sums of them ("1m30s"), as Prometheus writes durations.
std::optional<std::int64_t> ParseDurationMs(std::string_view text);

// Which units a new file adds, removes and keeps (same name, address and port: their counters
// carry on), for the reload's message: "1 added (c), 1 removed (b), 1 kept (a)".
std::string DescribeUnitChanges(const ExporterConfig& before, const ExporterConfig& after);

UnitsFileResult ParseUnitsFile(const std::string& text, bool loopbackOnly);
UnitsFileResult LoadUnitsFile(const std::string& path, bool loopbackOnly);

}  // namespace quadctl::exporter
