// The least a poller of N units can cost on this machine: Read Data to every unit once per
// interval with sendmmsg, the replies taken with recvmmsg and thrown away, one wake per tick
// like the exporter's batched poller. What the exporter costs beyond it is its own work.
#pragma once

#include <cstdint>

namespace quadctl::bench {

struct CpuTimes {
  double userSeconds = 0;
  double systemSeconds = 0;
  long contextSwitches = 0;  // voluntary and not: about one per wake of a sleeping thread
  double Total() const { return userSeconds + systemSeconds; }
};

// This process's CPU and context switches so far.
CpuTimes ProcessCpu();
CpuTimes operator-(const CpuTimes& a, const CpuTimes& b);
CpuTimes operator+(const CpuTimes& a, const CpuTimes& b);

struct BareLoopResult {
  CpuTimes cpu;                // over the measured seconds only
  std::uint64_t sent = 0;      // Read Data in the measured seconds
  std::uint64_t received = 0;  // replies in the measured seconds
};

struct BareLoopFleet {
  std::uint32_t firstAddress = 0;  // host order; unit k on firstAddress + k
  int units = 0;
  std::uint16_t unitPort = 0;
  std::uint16_t localPort = 0;  // bound on 127.0.0.1
  std::int64_t intervalMs = 1000;
};

// Polls for one interval unmeasured (as the exporter's first round), then `seconds` measured.
// Returns sent == 0 when the socket cannot be had.
BareLoopResult RunBareLoop(const BareLoopFleet& fleet, int seconds);

}  // namespace quadctl::bench
