// The polling of many units over one socket, without the socket: which command is due to which
// unit when, which unit a datagram answers, and what a poll came to. Time is a monotonic clock in
// microseconds handed in by the caller, so the whole schedule is testable without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "capture_engine.h"
#include "link/unit_exchange.h"
#include "unit_state.h"
#include "units_file.h"

namespace quadctl::exporter {

// How long a unit has to answer either command; a send held back longer has missed its exchange.
inline constexpr std::int64_t kReplyTimeoutUs =
    link::NoAnswerTimeoutUs(link::Pacing::OnArrival, link::UnitCommand::ReadData);
static_assert(kReplyTimeoutUs ==
              link::NoAnswerTimeoutUs(link::Pacing::OnArrival, link::UnitCommand::Query));

using Command = link::UnitCommand;

struct DueSend {
  std::size_t unit = 0;
  std::uint32_t address = 0;  // host byte order
  std::uint16_t port = 0;
  Command command = Command::ReadData;
  std::int64_t atUs = 0;  // when it fell due
};

class PollEngine {
 public:
  PollEngine(ExporterConfig config, std::int64_t nowUs);

  // Commands due at or before nowUs. Each must be sent, and a failed send reported.
  std::vector<DueSend> TakeDue(std::int64_t nowUs);
  void SendFailed(std::size_t unit, std::int64_t nowUs);
  // Any datagram from anywhere; one that answers no pending exchange is dropped.
  void OnDatagram(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> bytes,
                  std::int64_t nowUs);
  // When TakeDue has something next (a command or a time-out).
  std::int64_t NextWakeUs() const;

  // The MER a capture of one of the units' demodulators came to.
  void RecordCapture(std::size_t unit, int demod, std::optional<double> merDb);
  // Whether a unit takes the Zentap stream messages, and the constellation a demodulator last
  // received, for its capture.
  bool IsZentap(std::size_t unit) const;
  std::optional<int> ReceivedConstellation(std::size_t unit, int demod) const;
  // What a capture of the demodulator starts from: the family and the received constellation.
  CaptureFacts FactsForCapture(std::size_t unit, int demod) const;

  // A new units file: units whose name, address and port stay keep their state and counters.
  void Reconfigure(ExporterConfig config, std::int64_t nowUs);

  const ExporterConfig& Config() const { return config_; }
  std::uint64_t DroppedDatagrams() const;
  const DropCounts& DroppedByReason() const { return dropped_; }
  // The state of every unit, in file order; call under the same lock as the other calls.
  const std::vector<UnitSnapshot>& Units() const { return snapshots_; }

 private:
  struct Schedule {
    link::UnitExchange exchange{link::Pacing::OnArrival};
    bool readDue = false;  // the Query has ended; Read Data goes next
    std::int64_t nextPollUs = 0;
    std::int64_t nextQueryUs = 0;
    std::uint64_t token = 0;  // heap entries with an older token are stale
    std::array<monitoring::CoverageCounter, 4> coverage;
    // TPS constellation codes of the last answered poll, while TPS was locked.
    std::array<std::optional<int>, 4> constellation{};
    // Totals before the last change of interval, which restarts the counters' coverage.
    std::array<monitoring::CoveredTime, 4> carried{};
    explicit Schedule(std::int64_t intervalMs)
        : coverage{monitoring::CoverageCounter(intervalMs), monitoring::CoverageCounter(intervalMs),
                   monitoring::CoverageCounter(intervalMs),
                   monitoring::CoverageCounter(intervalMs)} {}
  };
  struct Wake {
    std::int64_t atUs;
    std::size_t unit;
    std::uint64_t token;
    bool operator>(const Wake& other) const { return atUs > other.atUs; }
  };

  void Arm(std::size_t unit, std::int64_t atUs);
  void StartPoll(std::size_t unit, std::int64_t nowUs, std::vector<DueSend>& out);
  void Send(std::size_t unit, Command command, std::int64_t nowUs, std::vector<DueSend>& out);
  void OnTimeout(std::size_t unit, Command command, std::int64_t nowUs, std::vector<DueSend>& out);
  void OnQueryReply(std::size_t unit, const link::ExchangeResult& result, std::int64_t nowUs);
  void OnReadReply(std::size_t unit, const link::ExchangeResult& result, std::int64_t sentUs,
                   std::int64_t nowUs);
  void Finish(std::size_t unit, link::OutcomeKind outcome, std::int64_t nowUs);
  void Record(std::size_t unit, const std::array<monitoring::LogRow, 4>& rows);
  void Rebuild(std::int64_t nowUs);
  void Drop(DropReason reason) { ++dropped_[static_cast<std::size_t>(reason)]; }

  ExporterConfig config_;
  std::vector<UnitSnapshot> snapshots_;
  std::vector<Schedule> schedules_;
  std::unordered_map<std::uint64_t, std::size_t> bySource_;
  std::priority_queue<Wake, std::vector<Wake>, std::greater<>> wakes_;
  DropCounts dropped_{};
};

}  // namespace quadctl::exporter
