// Constellation captures for MER and EVM, one at a time across the whole fleet: a capture moves
// the unit's ASI output, so only the demodulators a units file names are captured, each once per
// capture interval. A unit's round is queued again only once its last one has ended, so a fleet
// that cannot be captured within the interval slows the rounds down instead of growing the queue.
// Like the poll engine it has no socket and takes time from the caller.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "link/capture_exchange.h"
#include "link/capture_limits.h"
#include "link/outcome.h"
#include "measuring/modulation_error.h"
#include "protocol/messages.h"
#include "units_file.h"

namespace quadctl::exporter {

// What the poller knows of a unit when its capture starts.
struct CaptureFacts {
  bool zentap = false;  // device type of the stream-start family
  // The constellation the demodulator received at its last reading; 64QAM when unknown.
  ConstellationMask mask = ConstellationMask::k64Qam;
};

struct CaptureMessage {
  std::size_t unit = 0;
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  Bytes bytes;
};

// A finished capture of one of the file's units, measured against the constellation its
// demodulator had received when the capture began.
struct UnitCapture {
  std::size_t unit = 0;
  link::CaptureResult capture;
  ModulationError error;  // without figures when too few points (or none) arrived
};

class CaptureEngine {
 public:
  // A capture ends as the controller's does (link::CaptureExchange), counted here in
  // microseconds.
  static constexpr std::int64_t kSilenceUs = link::CaptureExchange::kSilence.count();
  static constexpr std::int64_t kLimitUs = link::CaptureExchange::kLimit.count();
  static constexpr std::int64_t kFirstRoundUs = 5'000'000;  // after the first polls

  CaptureEngine(const ExporterConfig& config, std::int64_t nowUs);

  bool Enabled() const { return !rounds_.empty(); }
  // Stream start and stop messages due now, to be sent from the controller port.
  std::vector<CaptureMessage> TakeDue(std::int64_t nowUs,
                                      const std::function<CaptureFacts(std::size_t, int)>& facts);
  // A datagram on the sample port; only the capturing unit's address counts.
  void OnSample(std::uint32_t address, std::span<const std::uint8_t> bytes, std::int64_t nowUs);
  std::vector<UnitCapture> TakeResults();
  std::int64_t NextWakeUs() const;
  // Demodulators queued for a capture, not counting the running one.
  std::size_t Waiting() const { return waiting_.size(); }
  // Ends the running capture without a result: its stream stop, to be sent before the engine goes.
  std::vector<CaptureMessage> Abandon();

 private:
  struct Round {
    std::size_t unit;
    std::vector<int> demods;
    std::int64_t nextUs;
  };
  struct Running {
    std::size_t unit;
    int demod;
    CaptureFacts facts;
  };

  CaptureMessage Message(std::size_t unit, Bytes bytes) const;
  // The running capture's stream stop, once (none when it was handed out already).
  void Stop(std::vector<CaptureMessage>& out);
  bool Pending(std::size_t unit) const;
  void QueueRounds(std::int64_t nowUs);
  void Finish(std::vector<CaptureMessage>& out);

  std::vector<UnitConfig> units_;
  std::uint16_t tsPort_;
  std::int64_t intervalUs_;
  std::vector<Round> rounds_;
  std::deque<std::pair<std::size_t, int>> waiting_;  // unit, demod
  std::optional<Running> running_;
  link::CaptureExchange exchange_;  // the running capture's messages, bytes and end rules
  std::vector<UnitCapture> results_;
};

}  // namespace quadctl::exporter
