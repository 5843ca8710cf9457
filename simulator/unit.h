// The simulated unit: its state, how it answers each command, and what it has to send when.
// Pure over bytes and a millisecond clock; the program around it owns the socket.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands.h"
#include "conditions.h"
#include "demod_state.h"
#include "faults.h"
#include "net_address.h"
#include "reception.h"
#include "replies.h"
#include "transmitters.h"

namespace unitsim {

struct UnitConfig {
  Identity identity;
  int output_index = 0;  // ASI output selector at power-up, 0..3
  std::array<bool, 4> absent{};
  bool base_fault = false;
  uint64_t seed = 1;
  int reset_silence_ms = 5000;
  int stream_limit_ms = 10000;
  int stream_delay_ms = 0;  // from the start message to the first sample datagram
  int burst_datagrams = 32;
  int burst_period_ms = 1000;
  int burst_spacing_ms = 1;
  FaultSet faults;
  ConditionSchedule schedule;  // over the time since the unit started
  // Empty: every programmed frequency receives. Otherwise only those near a transmitter do.
  std::vector<Transmitter> transmitters;
};

struct Outgoing {
  Endpoint to;
  std::vector<uint8_t> bytes;
  std::string what;  // for the log: "reply", "sample", "garbage"
};

struct Received {
  Command command = Command::kUnknown;
  std::string note;  // what the unit made of it
};

class Unit {
 public:
  Unit(UnitConfig config, int64_t now_ms);

  Received OnDatagram(std::span<const uint8_t> datagram, const Endpoint& from, int64_t now_ms);
  // Everything due at or before now_ms, in order; removes it.
  std::vector<Outgoing> TakeDue(int64_t now_ms);
  // When something will next be due; nullopt when nothing is planned.
  std::optional<int64_t> NextDueMs() const;

  const DemodState& Demod(int demod) const { return demods_[Index(demod)]; }
  int OutputIndex() const { return output_index_; }
  bool Silent(int64_t now_ms) const { return now_ms < silent_until_ms_; }
  // What the schedule imposes at now_ms.
  UnitCondition Conditions(int64_t now_ms) const { return config_.schedule.At(now_ms - start_ms_); }
  std::size_t StreamCount() const { return streams_.size(); }

 private:
  struct Stream {
    int demod = 1;
    Endpoint to;
    int64_t started_ms = 0;
    int64_t burst_start_ms = 0;
    int64_t next_ms = 0;
    int sent_in_burst = 0;
    uint64_t sequence = 0;
  };

  static std::size_t Index(int demod) { return static_cast<std::size_t>((demod - 1) & 3); }
  bool ZentapFamily() const;
  bool Present(int demod) const { return !config_.absent[Index(demod)]; }
  uint8_t OutputMask() const;

  std::string Dispatch(Command command, std::span<const uint8_t> datagram, const Endpoint& from,
                       int64_t now_ms);
  std::string OnLoadData(std::span<const uint8_t> datagram, int64_t now_ms);
  std::string OnSetOutput(Command command, std::span<const uint8_t> datagram);
  std::string OnSendTs(std::span<const uint8_t> datagram, const Endpoint& from, int64_t now_ms);
  std::string OnZentapStart(std::span<const uint8_t> datagram, const Endpoint& from,
                            int64_t now_ms);
  std::string OnZentapStop(std::span<const uint8_t> datagram);
  std::string StartStream(int demod, const Endpoint& to, int64_t now_ms);
  void Reset(int64_t now_ms);
  std::vector<uint8_t> ReadDataReply(int64_t now_ms);
  // What demodulator `demod` in `state` receives under the schedule's `condition`.
  Reception Receive(int demod, const DemodState& state, int64_t now_ms,
                    const DemodCondition& condition) const;
  void Retune(int demod, int64_t now_ms);

  // Schedules a reply through the fault flags; returns a note on what the faults did.
  std::string Reply(Command command, std::vector<uint8_t> bytes, const Endpoint& to,
                    int64_t now_ms);
  void TakeStreams(int64_t now_ms, std::vector<Outgoing>& out);
  void TakeGarbage(int64_t now_ms, std::vector<Outgoing>& out);

  UnitConfig config_;
  int64_t start_ms_ = 0;
  std::array<DemodState, 4> demods_;
  std::array<DemodState, 4> stored_demods_;
  std::array<Tuning, 4> tunings_{};  // a new lock starts at each programming
  int output_index_ = 0;
  int stored_output_index_ = 0;
  bool programming_enabled_ = false;
  uint64_t read_count_ = 0;
  int64_t silent_until_ms_ = 0;
  std::multimap<int64_t, Outgoing> pending_;
  std::vector<Stream> streams_;
  std::optional<Endpoint> last_peer_;
  int64_t next_garbage_ms_ = 0;
  uint64_t garbage_count_ = 0;
};

}  // namespace unitsim
