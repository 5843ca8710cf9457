// The two exchanges every program holds with a unit: the Query, which says what the unit is, and
// the Read Data, which brings the status of its four demodulators. Here, once, for the window's
// controller and the exporter alike: the command to send, which datagram is a reply to keep, what
// a kept reply comes to, and how long the unit has to answer. No socket and no clock: the caller
// sends and receives, and hands in the monotonic time of each step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "link/outcome.h"
#include "protocol/block_layout.h"
#include "status/presence.h"

namespace quadctl::link {

enum class UnitCommand { Query, ReadData };

// How the answer to a command is taken. The two programs take it differently on purpose, and
// every difference is here:
//  - OnArrival (the exporter, many units on one socket): a reply is evaluated the moment it is
//    offered; one offered after the deadline is late; the deadline ends the exchange unanswered.
//    The unit has 500 ms for either command.
//  - Held (the window): what arrives is kept until the caller's own tick, due a fixed time after
//    the send (100 ms after a Query, 500 ms after a Read Data), evaluates it. Nothing is late and
//    nothing expires here: the tick decides, and closing the socket closes the exchange.
//  - A datagram too short to keep is ignored, as if it never came, except by a held Read Data:
//    there any datagram ends the wait, and one with nothing kept reads as an unknown message.
enum class Pacing { OnArrival, Held };

constexpr std::int64_t NoAnswerTimeoutUs(Pacing pacing, UnitCommand command) {
  if (pacing == Pacing::Held) return command == UnitCommand::Query ? 100'000 : 500'000;
  return 500'000;
}

// The datagram to send.
std::span<const std::uint8_t> CommandBytes(UnitCommand command);
// What is kept of a reply (its first 25 or 1032 bytes); a shorter datagram is no reply to keep.
std::size_t KeptReplyLength(UnitCommand command);

// A Read Data reply that carries its tag, read once for whatever shows it.
struct ReadReply {
  PresenceResult presence;                         // who answered, and whose failure is reported
  std::array<std::uint8_t, kReadDataSize> data{};  // the four status blocks as they came
  ReadResult read;                                 // the presence mask and the decoded blocks
};

// What an exchange came to.
struct ExchangeResult {
  UnitCommand command = UnitCommand::Query;
  OutcomeKind kind = OutcomeKind::NoAnswer;
  // A Query answered (Ok): who the unit is (NQ-Net header only; `name` and `output` are left to
  // the caller, which has its own table of names), and the Out button (1..4) that byte 8 presses
  // (any known header).
  std::optional<Identification> identification;
  std::optional<int> output;
  std::optional<ReadReply> reply;  // a Read Data answered (Ok)
};

// What a kept reply to `command` comes to: Ok with what it says, or UnknownMessage (a header the
// Query does not know; a Read Data reply without its tag or with nothing kept).
ExchangeResult EvaluateReply(UnitCommand command, std::span<const std::uint8_t> kept);

// What a datagram offered to an exchange is.
enum class Arrival {
  NotAwaited,  // no exchange is open
  Late,        // offered after the deadline, or from before the send (OnArrival only)
  Short,       // too short to keep: as if it never came
  Answer,      // it answers: keep its first KeptLength() bytes (none of a held read's short one)
};

enum class ExchangePhase { Idle, AwaitingQuery, AwaitingRead };

// One unit's exchange: Start, then Offer for each datagram from the unit, then one of Conclude
// (with the answer), Expire (no answer in time) or Close (the caller gave it up).
class UnitExchange {
 public:
  explicit UnitExchange(Pacing pacing) : pacing_(pacing) {}

  // Opens the exchange of `command`, sent at nowUs; a newer one replaces an open one.
  void Start(UnitCommand command, std::int64_t nowUs);
  // What a datagram from the unit, arriving at nowUs, is to this exchange.
  Arrival Offer(std::span<const std::uint8_t> datagram, std::int64_t nowUs) const;
  // Ends the exchange with what was kept of its answer (OnArrival: the datagram Offer took).
  ExchangeResult Conclude(std::span<const std::uint8_t> kept);
  // Ends an open exchange whose deadline has come, as NoAnswer; nullopt before (or when none is
  // open, or when held: the caller's tick ends those).
  std::optional<ExchangeResult> Expire(std::int64_t nowUs);
  void Close() { phase_ = ExchangePhase::Idle; }

  ExchangePhase Phase() const { return phase_; }
  bool Awaiting() const { return phase_ != ExchangePhase::Idle; }
  UnitCommand Command() const { return command_; }
  std::size_t KeptLength() const { return KeptReplyLength(command_); }
  std::int64_t SentUs() const { return sentUs_; }
  std::int64_t DeadlineUs() const { return sentUs_ + NoAnswerTimeoutUs(pacing_, command_); }

 private:
  Pacing pacing_;
  ExchangePhase phase_ = ExchangePhase::Idle;
  UnitCommand command_ = UnitCommand::Query;
  std::int64_t sentUs_ = 0;
};

}  // namespace quadctl::link
