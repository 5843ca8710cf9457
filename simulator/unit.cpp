/*
 * Simulates one unit's side of the protocol. OnDatagram drops datagrams that arrive while the unit
 * is resetting or is silent by schedule, and drops unknown commands and commands of the other unit
 * family. It passes the rest to Dispatch, which changes demodulator programming, the output
 * selector or the stream list, and queues replies through Reply. Each demodulator's settings and
 * the output selector are kept twice: a working copy, and a stored copy that Reset restores.
 * tunings_ record when each demodulator was last programmed, and Receive uses them when
 * transmitters are configured.
 */
#include "unit.h"

#include <algorithm>

#include "protocol/messages.h"
#include "protocol/output_mask.h"
#include "reception.h"
#include "status_block.h"

namespace unitsim {
namespace {

// Byte offsets in a send-TS datagram: the port is big-endian in bytes 21 and 22, and the
// demodulator is in the low three bits of byte 23.
constexpr std::size_t kSendTsPortByte = 21;
constexpr std::size_t kSendTsDemodByte = 23;
// A set-output datagram must reach this index, so it needs at least 9 bytes.
constexpr std::size_t kSetOutputMaskByte = 8;
// The smallest stream-start record data accepted; its last two bytes, 27 and 28, hold the
// big-endian port.
constexpr std::size_t kZentapStartDataLength = 29;

// Stream commands of the non-ZentapFamily units, kAllReset among them, so a ZentapFamily unit
// ignores kAllReset and resets only on kZentapReset.
bool IsStreamCommand(Command command) {
  return command == Command::kSendTs || command == Command::kStopTs ||
         command == Command::kAllReset;
}

// The counterpart set, which OnDatagram refuses when ZentapFamily() is false.
bool IsZentapCommand(Command command) {
  return command == Command::kZentapStreamStart || command == Command::kZentapStreamStop ||
         command == Command::kZentapAllStreamsStop || command == Command::kZentapReset;
}

}  // namespace

// Every demodulator starts from its factory state with its lock timer at now_ms, and the stored
// copies start equal, so a Reset before any store returns to factory settings. The & 3 keeps the
// selector in 0..3; for example, 5 becomes 1. Garbage is first due one period after start, and
// OnDatagram pushes it later if the first peer arrives after that.
Unit::Unit(UnitConfig config, int64_t now_ms) : config_(std::move(config)), start_ms_(now_ms) {
  for (int d = 1; d <= 4; ++d) {
    demods_[Index(d)] = FactoryState(d);
    tunings_[Index(d)].since_ms = now_ms;
  }
  stored_demods_ = demods_;
  output_index_ = config_.output_index & 3;
  stored_output_index_ = output_index_;
  next_garbage_ms_ = now_ms + config_.faults.garbage_period_ms;
}

bool Unit::ZentapFamily() const {
  return quadctl::IsZentapFamily(static_cast<int32_t>(config_.identity.device_type));
}

// This mask goes into every reply built by BuildNqNetReply at the end of Dispatch.
uint8_t Unit::OutputMask() const {
  // The Zentap family has no ASI output selector.
  return ZentapFamily() ? 0 : quadctl::protocol::OutputMaskOfButton(output_index_);
}

// The command is classified before the silence checks, so the caller can log what was ignored.
// Both silence checks come before last_peer_ is set, so a datagram that arrives during silence
// does not become the garbage target.
Received Unit::OnDatagram(std::span<const uint8_t> datagram, const Endpoint& from, int64_t now_ms) {
  Received received;
  received.command = ClassifyCommand(datagram);
  if (Silent(now_ms)) {
    received.note = "ignored: resetting";
    return received;
  }
  if (Conditions(now_ms).silent) {
    received.note = "ignored: silent by schedule";
    return received;
  }
  // A peer that shows up late gets garbage from now on, not a backlog.
  if (!last_peer_) next_garbage_ms_ = std::max(next_garbage_ms_, now_ms);
  // Any datagram past the silence checks, unknown or not, makes its sender the destination of
  // later garbage.
  last_peer_ = from;
  if (received.command == Command::kUnknown) {
    received.note = "ignored: not a command";
  } else if ((ZentapFamily() && IsStreamCommand(received.command)) ||
             (!ZentapFamily() && IsZentapCommand(received.command))) {
    // No reply goes out here, but the sender has already been recorded as last_peer_.
    received.note = "ignored: not a command of this unit type";
  } else {
    received.note = Dispatch(received.command, datagram, from, now_ms);
  }
  return received;
}

// A case either returns its own note, which may carry a reply of its own kind, or breaks out to
// the common reply at the end. kAllReset, kSendTs and the default case queue nothing.
std::string Unit::Dispatch(Command command, std::span<const uint8_t> datagram, const Endpoint& from,
                           int64_t now_ms) {
  const Identity& id = config_.identity;
  std::string note;
  switch (command) {
    case Command::kReadData:
      return Reply(command, ReadDataReply(now_ms), from, now_ms);
    // The flag changes only the note from OnLoadData; programming happens with or without it.
    case Command::kEnableOn:
      programming_enabled_ = true;
      break;
    case Command::kEnableOff:
      programming_enabled_ = false;
      break;
    case Command::kLoadData:
      note = OnLoadData(datagram, now_ms);
      // A datagram too short to load gets no reply, but a load that programmed nothing is still
      // answered.
      if (note.starts_with("ignored")) return note;
      break;
    case Command::kAllReset:
      Reset(now_ms);
      return "reset: silent for " + std::to_string(config_.reset_silence_ms) + " ms";
    // Prepare and apply both get the common reply, whatever OnSetOutput decided.
    case Command::kSetOutputPrepare:
    case Command::kSetOutputApply:
      note = OnSetOutput(command, datagram);
      break;
    case Command::kStoreSelector:
      // Only the selector is stored here; demodulator settings are stored block by block through
      // the store bit in load-data.
      stored_output_index_ = output_index_;
      note = "selector stored: output " + std::to_string(output_index_ + 1);
      break;
    case Command::kSendTs:
      return OnSendTs(datagram, from, now_ms);
    case Command::kStopTs:
      streams_.clear();
      note = "all streams stopped";
      break;
    case Command::kZentapStreamStart:
      note = OnZentapStart(datagram, from, now_ms);
      // The acknowledgement goes out even when StartStream refused the stream.
      return note + Reply(command, BuildZentapReply(datagram), from, now_ms);
    case Command::kZentapStreamStop:
      note = OnZentapStop(datagram);
      return note + Reply(command, BuildZentapReply(datagram), from, now_ms);
    case Command::kZentapAllStreamsStop:
      streams_.clear();
      return "all streams stopped" + Reply(command, BuildZentapReply(datagram), from, now_ms);
    case Command::kZentapReset: {
      // Reset clears pending_, so the acknowledgement must be queued after it or it would be
      // dropped.
      Reset(now_ms);
      const std::string ack = Reply(command, BuildZentapReply(datagram), from, now_ms);
      return "reset: silent for " + std::to_string(config_.reset_silence_ms) + " ms" + ack;
    }
    // A query changes nothing and only gets the common reply.
    case Command::kQuery:
      break;
    default:
      return "ignored";
  }
  return note + Reply(command, BuildNqNetReply(id, datagram, OutputMask()), from, now_ms);
}

std::string Unit::OnLoadData(std::span<const uint8_t> datagram, int64_t now_ms) {
  if (datagram.size() < quadctl::kLoadDataLength) {
    return "ignored: " + std::to_string(datagram.size()) + " bytes, too short";
  }
  std::string programmed;
  for (int d = 1; d <= 4; ++d) {
    // Block d starts d-1 block sizes after the payload offset, so demodulator 3 starts two blocks
    // in. The first byte of each block is that block's command byte.
    const std::size_t offset =
        quadctl::kLoadDataPayloadOffset + (Index(d) * quadctl::kProgramBlockSize);
    const uint8_t command = datagram[offset];
    if (!Present(d) || !IsProgrammingCommand(command)) continue;
    DemodState& state = demods_[Index(d)];
    // The copy takes state.block.size() bytes starting at the command byte, so the stored block
    // includes that byte.
    std::copy_n(datagram.begin() + static_cast<std::ptrdiff_t>(offset), state.block.size(),
                state.block.begin());
    state.powered = (command & kStandbyBit) == 0;
    // The lock timer restarts on every programming, including one into standby, and before the
    // store, so the stored copy matches what was just programmed.
    Retune(d, now_ms);
    if ((command & kStoreSettingsBit) != 0) stored_demods_[Index(d)] = state;
    // For example, demodulator 2 programmed into standby with the store bit set adds "
    // 2(standby)(stored)".
    programmed += " " + std::to_string(d) + (state.powered ? "" : "(standby)") +
                  ((command & kStoreSettingsBit) != 0 ? "(stored)" : "");
  }
  std::string note = programmed.empty() ? "no demodulator programmed" : "programmed:" + programmed;
  if (!programming_enabled_) note += " (without Enable On)";
  return note;
}

std::string Unit::OnSetOutput(Command command, std::span<const uint8_t> datagram) {
  if (datagram.size() <= kSetOutputMaskByte) return "no output mask";
  // The whole byte must be one button's mask: the unit refuses a high bit the controller ignores.
  const std::optional<int> index =
      quadctl::protocol::OutputButtonOfMask(datagram[kSetOutputMaskByte]);
  if (!index) return "invalid output mask";
  // Prepare only checks the mask; only apply moves the selector.
  if (command == Command::kSetOutputPrepare) {
    return "output " + std::to_string(*index + 1) + " prepared";
  }
  output_index_ = *index;
  return "output " + std::to_string(*index + 1) + " selected";
}

std::string Unit::OnSendTs(std::span<const uint8_t> datagram, const Endpoint& from,
                           int64_t now_ms) {
  if (datagram.size() <= kSendTsDemodByte) return "ignored: too short";
  // For example, bytes 0x13 and 0x88 give port 5000. The stream goes to the sender's address on
  // this port.
  const auto port =
      static_cast<uint16_t>(datagram[kSendTsPortByte] * 256 + datagram[kSendTsPortByte + 1]);
  // The mask allows 0..7; StartStream refuses 0 and 5..7.
  const int demod = datagram[kSendTsDemodByte] & 0x07;
  // One transport-stream sender: a new request replaces what it was sending.
  streams_.clear();
  // Because the clear comes first, a request that StartStream refuses still ends the stream that
  // was running.
  return StartStream(demod, Endpoint{from.address, port}, now_ms);
}

std::string Unit::OnZentapStart(std::span<const uint8_t> datagram, const Endpoint& from,
                                int64_t now_ms) {
  const auto record = FirstZentapRecord(datagram);
  if (!record || record->data.size() < kZentapStartDataLength) return "no stream: short record";
  const auto& data = record->data;
  const auto port = static_cast<uint16_t>(data[kZentapStartDataLength - 2] * 256 +
                                          data[kZentapStartDataLength - 1]);
  const int demod = data[0] & 0x07;
  // Only this demodulator's stream is replaced, so streams of different demodulators run side by
  // side, unlike with OnSendTs.
  std::erase_if(streams_, [demod](const Stream& s) { return s.demod == demod; });
  return StartStream(demod, Endpoint{from.address, port}, now_ms);
}

std::string Unit::OnZentapStop(std::span<const uint8_t> datagram) {
  const auto record = FirstZentapRecord(datagram);
  if (!record || record->data.empty()) return "no demodulator named";
  const int demod = record->data[0] & 0x07;
  // Naming a demodulator that has no stream still reports it as stopped.
  std::erase_if(streams_, [demod](const Stream& s) { return s.demod == demod; });
  return "stream of demodulator " + std::to_string(demod) + " stopped";
}

// The checks run in this order: range, presence, port. The first sample is due stream_delay_ms
// after now; with a delay of 200 at 1000 it is due at 1200. The time limit counts from started_ms,
// so the delay uses up part of it.
std::string Unit::StartStream(int demod, const Endpoint& to, int64_t now_ms) {
  if (demod < 1 || demod > 4) return "no stream: demodulator " + std::to_string(demod);
  if (!Present(demod)) return "no stream: demodulator " + std::to_string(demod) + " absent";
  if (to.port == 0) return "no stream: port 0";
  Stream stream;
  stream.demod = demod;
  stream.to = to;
  stream.started_ms = now_ms;
  stream.burst_start_ms = now_ms + config_.stream_delay_ms;
  stream.next_ms = stream.burst_start_ms;
  streams_.push_back(stream);
  return "streaming demodulator " + std::to_string(demod) + " to " + FormatEndpoint(to);
}

void Unit::Reset(int64_t now_ms) {
  // For example, a reset at 1000 with 5000 ms of silence keeps the unit silent until 6000, and
  // garbage resumes at 6000 plus one period. last_peer_ is kept across the reset.
  silent_until_ms_ = now_ms + config_.reset_silence_ms;
  pending_.clear();
  streams_.clear();
  programming_enabled_ = false;
  demods_ = stored_demods_;
  // The demodulators start locking again when the unit comes back.
  for (int d = 1; d <= 4; ++d) Retune(d, silent_until_ms_);
  output_index_ = stored_output_index_;
  next_garbage_ms_ = silent_until_ms_ + config_.faults.garbage_period_ms;
}

std::vector<uint8_t> Unit::ReadDataReply(int64_t now_ms) {
  Presence presence;
  presence.base_module_works = !config_.base_fault;
  std::array<StatusBlock, 4> blocks{};
  const UnitCondition condition = Conditions(now_ms);
  for (int d = 1; d <= 4; ++d) {
    const DemodCondition& scheduled = condition.demods[Index(d)];
    // A demodulator the schedule marks absent is reported absent, and its block keeps its default
    // value.
    presence.present[Index(d)] = Present(d) && !scheduled.absent;
    if (!presence.present[Index(d)]) continue;
    // The schedule changes what the unit reports, not what it was programmed with: a
    // scheduled standby ends with its entry.
    DemodState state = demods_[Index(d)];
    if (scheduled.standby) state.powered = false;
    const Reception reception = Receive(d, state, now_ms, scheduled);
    // The block sees read_count_ before it is incremented, so the first reply is built with 0.
    blocks[Index(d)] = BuildStatusBlock(state, reception, read_count_);
  }
  ++read_count_;
  std::vector<uint8_t> reply = BuildReadDataReply(config_.identity, presence, blocks);
  // XOR with 0x0F flips the low four bits of byte 7.
  if (config_.faults.wrong_read_tag) reply[7] ^= 0x0F;
  return reply;
}

Reception Unit::Receive(int demod, const DemodState& state, int64_t now_ms,
                        const DemodCondition& condition) const {
  // Without transmitters the measurement does not use the tuning; with them, the retune time and
  // count are passed on.
  if (config_.transmitters.empty()) {
    return MeasureReception(state, demod, now_ms, config_.seed, condition);
  }
  return MeasureTransmitted(config_.transmitters, state, demod, tunings_[Index(demod)], now_ms,
                            config_.seed, condition);
}

// The count grows on every programming and on each demodulator at every reset.
void Unit::Retune(int demod, int64_t now_ms) {
  Tuning& tuning = tunings_[Index(demod)];
  tuning.since_ms = now_ms;
  ++tuning.count;
}

}  // namespace unitsim
