// When the unit's datagrams leave: replies (through the fault flags), sample bursts, garbage.
#include <algorithm>
#include <limits>

#include "noise.h"
#include "reception.h"
#include "sample_stream.h"
#include "unit.h"

namespace unitsim {

// The fault settings for this command decide what happens to the reply. A dropped reply is never
// queued, so delay and duplicate do not apply to it.
std::string Unit::Reply(Command command, std::vector<uint8_t> bytes, const Endpoint& to,
                        int64_t now_ms) {
  const ReplyFault& fault = config_.faults.For(command);
  if (fault.drop) return " [fault: reply dropped]";
  std::string note;
  if (fault.wrong_header && !bytes.empty()) {
    // Only the first byte is replaced, and only when the reply is not empty.
    bytes[0] = '?';
    note += " [fault: wrong header]";
  }
  if (fault.shorten) {
    const std::size_t length = fault.short_length.value_or(DefaultShortLength(command));
    // A reply is shortened, never lengthened: a 40-byte reply with short_length 12 becomes 12
    // bytes, with short_length 64 it stays 40, and the note gives the real size.
    bytes.resize(std::min(bytes.size(), length));
    note += " [fault: cut to " + std::to_string(bytes.size()) + " bytes]";
  }
  if (fault.delay_ms > 0) note += " [fault: delayed " + std::to_string(fault.delay_ms) + " ms]";
  // A delayed reply waits in pending_ until TakeDue is called at or after this time.
  const int64_t due = now_ms + fault.delay_ms;
  const std::string what = std::string(CommandName(command)) + "-reply";
  if (fault.duplicate) {
    // The copy must be taken before the move below. The multimap keeps entries with equal keys in
    // insertion order, so both copies leave in the same TakeDue call.
    pending_.emplace(due, Outgoing{to, bytes, what});
    note += " [fault: duplicated]";
  }
  pending_.emplace(due, Outgoing{to, std::move(bytes), what});
  return note;
}

std::vector<Outgoing> Unit::TakeDue(int64_t now_ms) {
  std::vector<Outgoing> out;
  // upper_bound includes entries due exactly at now_ms.
  const auto end = pending_.upper_bound(now_ms);
  for (auto it = pending_.begin(); it != end; ++it) out.push_back(std::move(it->second));
  pending_.erase(pending_.begin(), end);
  // Queued replies come first in the result, then samples, then garbage.
  TakeStreams(now_ms, out);
  TakeGarbage(now_ms, out);
  // A silent unit still runs its streams and timers; only nothing reaches the wire.
  if (Conditions(now_ms).silent) out.clear();
  return out;
}

void Unit::TakeStreams(int64_t now_ms, std::vector<Outgoing>& out) {
  for (Stream& stream : streams_) {
    // Datagrams planned before the time limit still go, even when the clock got here late.
    const int64_t end_ms = stream.started_ms + config_.stream_limit_ms;
    // The loop sends every sample whose time has come, so a late call sends them as a batch. For
    // example, with 32 datagrams spaced 1 ms apart and a 1000 ms period, samples are due at
    // start+0 through start+31, and then from start+1000.
    while (stream.next_ms <= now_ms && stream.next_ms < end_ms) {
      SampleSource source;
      source.demod = stream.demod;
      source.seed = config_.seed;
      // Reception is measured at the call time, not at the sample's planned time.
      source.reception = Receive(stream.demod, demods_[Index(stream.demod)], now_ms,
                                 Conditions(now_ms).demods[Index(stream.demod)]);
      out.push_back(Outgoing{stream.to, BuildSampleDatagram(source, stream.sequence), "sample"});
      // The sequence keeps counting across bursts.
      ++stream.sequence;
      if (++stream.sent_in_burst < config_.burst_datagrams) {
        stream.next_ms += config_.burst_spacing_ms;
      } else {
        stream.sent_in_burst = 0;
        stream.burst_start_ms += config_.burst_period_ms;
        stream.next_ms = stream.burst_start_ms;
      }
    }
  }
  // A stream is removed at the first call at or after its limit; a stream started at 0 with a
  // 10000 ms limit is removed at 10000.
  std::erase_if(streams_,
                [&](const Stream& s) { return now_ms >= s.started_ms + config_.stream_limit_ms; });
}

void Unit::TakeGarbage(int64_t now_ms, std::vector<Outgoing>& out) {
  const int period = config_.faults.garbage_period_ms;
  // No garbage before any peer has been seen, or during reset silence. The timer does not move
  // while silent, but Reset has already moved it past the silence.
  if (period <= 0 || !last_peer_ || Silent(now_ms)) return;
  while (next_garbage_ms_ <= now_ms) {
    // The key depends only on the seed, a fixed constant and a running counter, so the same seed
    // gives the same garbage sequence.
    const uint64_t key = Mix(config_.seed, 0x6A7BA6E, garbage_count_++);
    // The length is between 1 and 64 bytes.
    std::vector<uint8_t> bytes(1 + Mix(key) % 64);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(Mix(key, i));
    out.push_back(Outgoing{*last_peer_, std::move(bytes), "garbage"});
    next_garbage_ms_ += period;
  }
}

std::optional<int64_t> Unit::NextDueMs() const {
  int64_t next = std::numeric_limits<int64_t>::max();
  if (!pending_.empty()) next = pending_.begin()->first;
  for (const Stream& s : streams_) {
    // Each stream's expiry counts as well, so the caller wakes up to remove the stream on time.
    next = std::min({next, s.next_ms, s.started_ms + config_.stream_limit_ms});
  }
  if (config_.faults.garbage_period_ms > 0 && last_peer_) {
    // Garbage cannot be due before reset silence ends, because TakeGarbage sends nothing while
    // silent.
    next = std::min(next, std::max(next_garbage_ms_, silent_until_ms_));
  }
  // The maximum value remains only when nothing at all is planned.
  if (next == std::numeric_limits<int64_t>::max()) return std::nullopt;
  return next;
}

}  // namespace unitsim
