/*
 * Schedules and tracks UDP polls of a list of units without doing any I/O itself. TakeDue returns
 * the sends that are due, OnDatagram and SendFailed feed back what happened, and NextWakeUs tells
 * the caller when to call TakeDue next. Each unit's Schedule holds one link::UnitExchange for the
 * command in flight. A poll is a Query followed by Read Data once the query interval has passed,
 * and Read Data alone otherwise. Timed Wakes, earliest first, drive everything, and a per-unit
 * token turns older Wakes stale. Results land in the UnitSnapshots read at scrape time.
 */
#include "poll_engine.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "measuring/constellation_mask.h"
#include "monitoring/reading.h"
#include "protocol/messages.h"
#include "status/device_name.h"

namespace quadctl::exporter {

namespace {

std::uint64_t SourceKey(std::uint32_t address, std::uint16_t port) {
  return (static_cast<std::uint64_t>(address) << 16) | port;
}

// A datagram equal byte for byte to one of the two commands the engine sends is its own command
// coming back.
bool IsOwnCommand(std::span<const std::uint8_t> bytes) {
  return std::ranges::equal(bytes, link::CommandBytes(Command::Query)) ||
         std::ranges::equal(bytes, link::CommandBytes(Command::ReadData));
}

// The unit acknowledges a capture's stream start and stop on the same port as a Query; the
// Zentap family, whose Query replies carry the usual header, with a header of its own.
bool IsStreamReply(std::span<const std::uint8_t> bytes) {
  // A Zentap header is dropped whatever follows it. An NqNet reply is dropped only with a stream
  // start or stop code at bytes 6 and 7, and the size check keeps those indexes in range.
  if (ClassifyReply(bytes) == ReplyHeader::kZentap) return true;
  if (bytes.size() < 8 || ClassifyReply(bytes) != ReplyHeader::kNqNet) return false;
  const std::array<std::uint8_t, 2> code = {bytes[6], bytes[7]};
  return code == kSendTsCode || code == kStopTsCode;
}

std::array<monitoring::LogRow, 4> DecodedRows(const link::ReadResult& read, const std::string& unit,
                                              std::int64_t timeMs,
                                              std::array<std::optional<int>, 4>& constellation) {
  std::array<monitoring::LogRow, 4> rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The metrics carry the measuring values of every demodulator.
    const DemodStatus& status = read.demods[i];
    rows[i] = monitoring::DemodRow(status, unit, timeMs);
    // The received constellation is kept only while the demodulator is present, powered and
    // TPS-locked, and is cleared otherwise. FactsForCapture therefore never picks a mask from TPS
    // the unit no longer reports.
    constellation[i] = status.present && status.powered && status.TpsLocked()
                           ? std::optional<int>(status.tps.constellation)
                           : std::nullopt;
  }
  return rows;
}

}  // namespace

void DurationHistogram::Observe(double seconds) {
  // lower_bound finds the first bound not below seconds, so a duration equal to a bound counts in
  // that bound's bucket. With bounds 0.01 and 0.05, a 0.03 s poll lands in the 0.05 bucket. A
  // duration above the last bound changes only count and sum.
  const auto bucket = std::ranges::lower_bound(kPollDurationBuckets, seconds);
  if (bucket != kPollDurationBuckets.end()) {
    ++buckets[static_cast<std::size_t>(bucket - kPollDurationBuckets.begin())];
  }
  ++count;
  sumSeconds += seconds;
}

PollEngine::PollEngine(ExporterConfig config, std::int64_t nowUs) : config_(std::move(config)) {
  Rebuild(nowUs);
}

// Units are matched by name, address and port. An unchanged unit keeps its snapshot (counters,
// identity, histogram) under its new config, while a change to any of the three starts it from
// zero. Timing is always laid out afresh by Rebuild.
void PollEngine::Reconfigure(ExporterConfig config, std::int64_t nowUs) {
  using Key = std::tuple<std::string, std::uint32_t, std::uint16_t>;
  std::map<Key, std::pair<UnitSnapshot, Schedule>> kept;
  for (std::size_t i = 0; i < snapshots_.size(); ++i) {
    const UnitConfig& u = snapshots_[i].config;
    kept.emplace(Key{u.name, u.ipv4, u.port}, std::pair{snapshots_[i], schedules_[i]});
  }
  // Compared before config_ is replaced, while the old interval is still at hand.
  const bool sameInterval = config.pollIntervalMs == config_.pollIntervalMs;
  config_ = std::move(config);
  Rebuild(nowUs);
  for (std::size_t i = 0; i < snapshots_.size(); ++i) {
    const UnitConfig& u = config_.units[i];
    const auto old = kept.find(Key{u.name, u.ipv4, u.port});
    if (old == kept.end()) continue;
    snapshots_[i] = old->second.first;
    snapshots_[i].config = u;
    // The counters carry on and never go back. A new interval changes how far a reading may
    // reach, so coverage then starts over from the next reading, on top of the totals so far.
    if (sameInterval) {
      schedules_[i].coverage = old->second.second.coverage;
      schedules_[i].carried = old->second.second.carried;
    } else {
      // carried takes the totals so far, since Record shows carried plus the fresh coverage. The
      // fresh coverage from Rebuild then adds only readings made under the new interval.
      schedules_[i].carried = snapshots_[i].covered;
    }
  }
}

// Resets every unit's state and queue entry. Should two units share an address and port, bySource_
// keeps the later index, and replies are attributed to that unit only.
void PollEngine::Rebuild(std::int64_t nowUs) {
  const std::size_t n = config_.units.size();
  snapshots_.assign(n, UnitSnapshot{});
  schedules_.assign(n, Schedule(config_.pollIntervalMs));
  bySource_.clear();
  wakes_ = {};
  const std::int64_t intervalUs = config_.pollIntervalMs * 1000;
  for (std::size_t i = 0; i < n; ++i) {
    snapshots_[i].config = config_.units[i];
    bySource_[SourceKey(config_.units[i].ipv4, config_.units[i].port)] = i;
    // Spread over the interval: a thousand units polled at once would arrive as one burst.
    const auto offsetUs = static_cast<std::int64_t>(
        static_cast<double>(intervalUs) * static_cast<double>(i) / static_cast<double>(n));
    schedules_[i].nextPollUs = nowUs + offsetUs;
    // Due at once, so each unit's first poll starts with a Query.
    schedules_[i].nextQueryUs = nowUs;
    Arm(i, schedules_[i].nextPollUs);
  }
}

void PollEngine::Arm(std::size_t unit, std::int64_t atUs) {
  Schedule& s = schedules_[unit];
  // Bumping the token makes every Wake queued earlier for this unit stale; TakeDue skips those as
  // they come up, since they cannot be removed from the queue.
  ++s.token;
  wakes_.push(Wake{atUs, unit, s.token});
}

std::vector<DueSend> PollEngine::TakeDue(std::int64_t nowUs) {
  std::vector<DueSend> out;
  // Handles every Wake due by nowUs, so one call can produce sends for many units.
  while (!wakes_.empty() && wakes_.top().atUs <= nowUs) {
    const Wake wake = wakes_.top();
    wakes_.pop();
    if (wake.unit >= schedules_.size() || wake.token != schedules_[wake.unit].token) continue;
    Schedule& s = schedules_[wake.unit];
    // There are three cases: an exchange in flight (check its deadline), a Read Data owed after a
    // Query, or the start of the next poll.
    if (s.exchange.Awaiting()) {
      if (const std::optional<link::ExchangeResult> unanswered = s.exchange.Expire(nowUs)) {
        OnTimeout(wake.unit, unanswered->command, nowUs, out);
      } else {
        Arm(wake.unit, s.exchange.DeadlineUs());  // woken before the deadline: wait on
      }
    } else if (s.readDue) {
      Send(wake.unit, Command::ReadData, nowUs, out);
    } else {
      StartPoll(wake.unit, nowUs, out);
    }
  }
  return out;
}

std::int64_t PollEngine::NextWakeUs() const {
  // Only an engine with no units has nothing armed.
  return wakes_.empty() ? INT64_MAX : wakes_.top().atUs;
}

void PollEngine::StartPoll(std::size_t unit, std::int64_t nowUs, std::vector<DueSend>& out) {
  Schedule& s = schedules_[unit];
  const std::int64_t intervalUs = config_.pollIntervalMs * 1000;
  // With a 1000 ms interval and the next poll due at 5.0 s, a poll started at 5.0 s sets 6.0 s.
  // Started late at 7.3 s, 6.0 s has already passed, so the next poll is due at 8.3 s.
  s.nextPollUs += intervalUs;
  // Behind by a whole interval (a stalled process): skip what was missed, keep the pace.
  if (s.nextPollUs <= nowUs) s.nextPollUs = nowUs + intervalUs;
  if (nowUs >= s.nextQueryUs) {
    // Counted from now, so Queries follow at least a query interval apart whatever the poll
    // timing.
    s.nextQueryUs = nowUs + config_.queryIntervalMs * 1000;
    Send(unit, Command::Query, nowUs, out);
  } else {
    Send(unit, Command::ReadData, nowUs, out);
  }
}

void PollEngine::Send(std::size_t unit, Command command, std::int64_t nowUs,
                      std::vector<DueSend>& out) {
  Schedule& s = schedules_[unit];
  // Cleared here so that, once this exchange ends, the next Wake starts a new poll rather than
  // another Read Data.
  s.readDue = false;
  s.exchange.Start(command, nowUs);
  const UnitConfig& u = snapshots_[unit].config;
  // The caller does the actual send and reports a failure through SendFailed.
  out.push_back(DueSend{unit, u.ipv4, u.port, command, nowUs});
  Arm(unit, s.exchange.DeadlineUs());
}

void PollEngine::OnTimeout(std::size_t unit, Command command, std::int64_t nowUs,
                           std::vector<DueSend>& out) {
  // A Query timeout is not counted as a poll outcome; only how the Read Data ends is counted in
  // polls.
  if (command == Command::Query) {
    // A unit that does not say what it is may still answer Read Data.
    Send(unit, Command::ReadData, nowUs, out);
  } else {
    Finish(unit, link::OutcomeKind::NoAnswer, nowUs);
  }
}

void PollEngine::SendFailed(std::size_t unit, std::int64_t nowUs) {
  // A unit with no exchange in flight is ignored: its exchange has already ended, so the failure
  // can no longer be attributed.
  if (unit >= schedules_.size()) return;
  link::UnitExchange& exchange = schedules_[unit].exchange;
  if (!exchange.Awaiting()) return;
  exchange.Close();
  if (exchange.Command() == Command::Query) {
    schedules_[unit].readDue = true;
    // Arming at nowUs with readDue set makes the next TakeDue send Read Data at once.
    Arm(unit, nowUs);
  } else {
    // Counted as CommunicationError, which the metrics label "send_error".
    Finish(unit, link::OutcomeKind::CommunicationError, nowUs);
  }
}

void PollEngine::OnDatagram(std::uint32_t address, std::uint16_t port,
                            std::span<const std::uint8_t> bytes, std::int64_t nowUs) {
  const auto found = bySource_.find(SourceKey(address, port));
  // A unit on our own address and port would hand us our command back.
  if (found == bySource_.end()) {
    Drop(DropReason::UnknownSource);
    return;
  }
  if (IsOwnCommand(bytes)) {
    Drop(DropReason::OwnCommand);
    return;
  }
  if (IsStreamReply(bytes)) {
    Drop(DropReason::StreamReply);
    return;
  }
  // Replies are handled in batches: one that arrived after its time is late, whenever it is read.
  link::UnitExchange& exchange = schedules_[found->second].exchange;
  switch (exchange.Offer(bytes, nowUs)) {
    // Only a recognised answer goes on; every other kind of arrival is counted by reason and
    // dropped.
    case link::Arrival::NotAwaited:  // its exchange already ended
    case link::Arrival::Late:
      Drop(DropReason::Late);
      return;
    case link::Arrival::Short:
      Drop(DropReason::Short);
      return;
    case link::Arrival::Answer:
    default:
      break;
  }
  // Read before Conclude, so the poll duration is measured from the send of the command that was
  // answered.
  const std::int64_t sentUs = exchange.SentUs();
  const link::ExchangeResult result = exchange.Conclude(bytes);
  if (result.command == Command::Query) {
    OnQueryReply(found->second, result, nowUs);
  } else {
    OnReadReply(found->second, result, sentUs, nowUs);
  }
}

// Any answer to the Query is the unit's word on what it is; one the Query cannot read says
// nothing, and the read follows all the same.
void PollEngine::OnQueryReply(std::size_t unit, const link::ExchangeResult& result,
                              std::int64_t nowUs) {
  UnitInfo& info = snapshots_[unit].info;
  // Cleared on every Query reply, so a reply without a readable identification removes an earlier
  // one. A device type missing from deviceNames gets kUnknownDeviceName.
  info = UnitInfo{};
  if (const std::optional<link::Identification>& id = result.identification) {
    info.deviceType = id->deviceType;
    info.controllerVersion = id->controllerVersion;
    const auto name = config_.deviceNames.find(id->deviceType);
    info.deviceName = name != config_.deviceNames.end() ? name->second : kUnknownDeviceName;
  }
  schedules_[unit].readDue = true;
  Arm(unit, nowUs);
}

void PollEngine::OnReadReply(std::size_t unit, const link::ExchangeResult& result,
                             std::int64_t sentUs, std::int64_t nowUs) {
  // A Read Data reply that could not be read ends the poll with its own outcome. Durations are
  // observed only for readable replies, so the histogram covers successful polls only.
  if (!result.reply) {
    Finish(unit, result.kind, nowUs);
    return;
  }
  UnitSnapshot& snap = snapshots_[unit];
  // Microseconds to seconds: 12000 µs gives 0.012.
  snap.pollDuration.Observe(static_cast<double>(nowUs - sentUs) / 1e6);
  const auto rows = DecodedRows(result.reply->read, snap.config.name, nowUs / 1000,
                                schedules_[unit].constellation);
  Record(unit, rows);
  snap.demods = rows;
  snap.up = true;
  ++snap.polls[static_cast<std::size_t>(link::OutcomeKind::Ok)];
  // Back to the regular pace from nextPollUs, which StartPoll already moved one interval on.
  Arm(unit, schedules_[unit].nextPollUs);
}

// A failed poll clears demods, so the per-demodulator gauges disappear, while FailedReadRows still
// feeds coverage so the time counts as unavailable.
void PollEngine::Finish(std::size_t unit, link::OutcomeKind outcome, std::int64_t nowUs) {
  UnitSnapshot& snap = snapshots_[unit];
  ++snap.polls[static_cast<std::size_t>(outcome)];
  snap.up = false;
  snap.demods.reset();
  Record(unit, monitoring::FailedReadRows(snap.config.name, outcome, nowUs / 1000));
  Arm(unit, schedules_[unit].nextPollUs);
}

void PollEngine::RecordCapture(std::size_t unit, int demod, std::optional<double> merDb) {
  // demod is 1-based, and values outside 1 to 4 or an unknown unit are ignored. The value stays
  // until the next capture of that demodulator; a failed poll does not clear it.
  if (unit < snapshots_.size() && demod >= 1 && demod <= 4) {
    snapshots_[unit].merDb[static_cast<std::size_t>(demod - 1)] = merDb;
  }
}

bool PollEngine::IsZentap(std::size_t unit) const {
  const std::optional<int>& type = snapshots_.at(unit).info.deviceType;
  return type && IsZentapFamily(*type);
}

CaptureFacts PollEngine::FactsForCapture(std::size_t unit, int demod) const {
  CaptureFacts facts;
  facts.zentap = IsZentap(unit);
  if (const std::optional<int> received = ReceivedConstellation(unit, demod)) {
    facts.mask = MaskForConstellation(*received);
  }
  return facts;
}

// The sum over every drop reason.
std::uint64_t PollEngine::DroppedDatagrams() const {
  std::uint64_t total = 0;
  for (const std::uint64_t n : dropped_) total += n;
  return total;
}

std::optional<int> PollEngine::ReceivedConstellation(std::size_t unit, int demod) const {
  // Empty after a failed poll, even though constellation still holds the values from the last good
  // read.
  if (!snapshots_.at(unit).demods || demod < 1 || demod > 4) return std::nullopt;
  return schedules_.at(unit).constellation[static_cast<std::size_t>(demod - 1)];
}

// Each demodulator's shown total is carried plus coverage since the last reset. For example, 60000
// ms carried plus 5000 ms covered since a reload shows 65000 ms monitored.
void PollEngine::Record(std::size_t unit, const std::array<monitoring::LogRow, 4>& rows) {
  for (std::size_t d = 0; d < rows.size(); ++d) {
    Schedule& s = schedules_[unit];
    s.coverage[d].Add(rows[d]);
    const monitoring::CoveredTime& now = s.coverage[d].Totals();
    snapshots_[unit].covered[d] = {s.carried[d].monitoredMs + now.monitoredMs,
                                   s.carried[d].unavailableMs + now.unavailableMs,
                                   s.carried[d].degradedMs + now.degradedMs};
  }
}

}  // namespace quadctl::exporter
