// quadctl-cli monitor: continuous reads recorded to the measurement and event logs, the events
// printed as they come, and an availability summary at the end. The event loop, the clock and
// the signals come in as hooks, so the run itself is plain C++.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "apps/quadctl-cli/cli_options.h"
#include "link/outcome.h"

namespace quadctl::link {

struct MonitorHooks {
  // Runs one read cycle to its outcome; nullopt when a signal ended the wait first.
  std::function<std::optional<Outcome>()> read;
  // Runs a constellation capture of a demodulator (1..4) to its outcome; nullopt as for read.
  std::function<std::optional<Outcome>(int demod)> capture;
  // Waits that many milliseconds; a signal ends the wait.
  std::function<void(std::int64_t ms)> pause;
  // True once SIGINT or SIGTERM came.
  std::function<bool()> interrupted;
  std::function<std::int64_t()> utcNowMs;   // the wall clock, for the logs
  std::function<std::int64_t()> elapsedMs;  // a steady clock since the start, for the pacing
};

// Runs `monitor` on the unit at `unit` (its address) until the duration is over or a signal
// came. Events go to `text` (or one JSON object each to `json` with --json), log write errors and
// captures without figures to `err`; the summary goes to `text`, with --json also as the run's
// closing object to `json`.
void RunMonitor(const CliCommand& c, const std::string& unit, const MonitorHooks& hooks,
                std::ostream& text, std::ostream& json, std::ostream& err);

}  // namespace quadctl::link
