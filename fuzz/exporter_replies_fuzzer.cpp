// Any datagrams, from the units or from anywhere, at any times: the poll engine matches, decodes
// and counts without fault, its counters stay consistent, and the metrics can always be made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "apps/quadctl-exporter/metrics.h"
#include "apps/quadctl-exporter/poll_engine.h"

namespace {

using namespace quadctl::exporter;

void Require(bool condition) {
  if (!condition) std::abort();
}

ExporterConfig Units() {
  ExporterConfig config;
  config.pollIntervalMs = 1000;
  config.queryIntervalMs = 5000;
  for (std::uint32_t i = 0; i < 3; ++i) {
    config.units.push_back(
        UnitConfig{"u" + std::to_string(i), "127.0.0.x", 0x7F000002 + i, 47311, 0, {}});
  }
  return config;
}

}  // namespace

// Each record: source (byte 0: unit 0..2, else a stranger), time step in ms (byte 1, x8),
// length (byte 2, x8) and that many bytes of datagram.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PollEngine engine(Units(), 0);
  std::span<const std::uint8_t> in(data, size);
  std::int64_t nowUs = 0;
  while (in.size() >= 3) {
    const std::uint8_t source = in[0];
    nowUs += static_cast<std::int64_t>(in[1]) * 8000;
    const std::size_t length = std::min<std::size_t>(in[2] * 8u, in.size() - 3);
    const auto datagram = in.subspan(3, length);
    in = in.subspan(3 + length);
    for (const DueSend& s : engine.TakeDue(nowUs)) {
      if (source == 0xFF) engine.SendFailed(s.unit, nowUs);
    }
    const std::uint32_t address = source < 3 ? 0x7F000002u + source : 0x7F000000u + source;
    engine.OnDatagram(address, source == 7 ? 47312 : 47311, datagram, nowUs);
  }
  for (const UnitSnapshot& unit : engine.Units()) {
    for (const auto& covered : unit.covered) {
      Require(covered.unavailableMs >= 0 && covered.degradedMs >= 0);
      Require(covered.unavailableMs + covered.degradedMs <= covered.monitoredMs);
    }
    Require(unit.pollDuration.count <= unit.polls[0]);
  }
  Require(!BuildMetricFamilies(engine.Units()).empty());
  return 0;
}
