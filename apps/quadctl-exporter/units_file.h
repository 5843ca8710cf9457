// The exporter's units file (YAML): which units to poll, how often, and from which port.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl::exporter {

inline constexpr std::uint16_t kDefaultPort = 56925;
inline constexpr std::uint16_t kDefaultSamplePort = 59925;

struct UnitConfig {
  std::string name;
  std::string address;     // dotted IPv4, as written
  std::uint32_t ipv4 = 0;  // host byte order
  std::uint16_t port = kDefaultPort;
  int line = 0;              // where the unit starts in the file, for messages
  std::vector<int> capture;  // demodulators 1..4 captured for MER, each once per interval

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
