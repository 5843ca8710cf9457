/*
 * Runs constellation captures one at a time across all units and turns each into a measured
 * result. The constructor gives each unit with demodulators listed for capture one round, first
 * due kFirstRoundUs after start. TakeDue, called with the current time, finishes an exchange that
 * is over, queues the due rounds into waiting_, and starts the front waiting demodulator,
 * returning the stream messages to send. OnSample feeds the running exchange, NextWakeUs says when
 * TakeDue is next needed, and TakeResults hands over finished captures.
 */
#include "capture_engine.h"

#include <algorithm>
#include <utility>

#include "measuring/constellation_capture.h"

namespace quadctl::exporter {

namespace {
link::CaptureExchange::Time Us(std::int64_t us) {
  return link::CaptureExchange::Time{us};
}
}  // namespace

// intervalUs_ is the configured milliseconds times 1000, so 2000 ms gives 2,000,000 us; units
// whose capture list is empty get no round.
CaptureEngine::CaptureEngine(const ExporterConfig& config, std::int64_t nowUs)
    : units_(config.units), tsPort_(config.tsPort), intervalUs_(config.captureIntervalMs * 1000) {
  for (std::size_t i = 0; i < units_.size(); ++i) {
    if (!units_[i].capture.empty()) {
      rounds_.push_back(Round{i, units_[i].capture, nowUs + kFirstRoundUs});
    }
  }
}

CaptureMessage CaptureEngine::Message(std::size_t unit, Bytes bytes) const {
  return CaptureMessage{unit, units_[unit].ipv4, units_[unit].port, std::move(bytes)};
}

// Whether one of the unit's demodulators still waits or is being captured.
bool CaptureEngine::Pending(std::size_t unit) const {
  return (running_ && running_->unit == unit) ||
         std::ranges::any_of(waiting_, [unit](const auto& w) { return w.first == unit; });
}

void CaptureEngine::QueueRounds(std::int64_t nowUs) {
  for (Round& round : rounds_) {
    // Interval 10 s and nextUs 15 s: a call at 16 s sets nextUs to 25 s. If the unit stayed
    // pending until 40 s, 25 s is already past, so nextUs becomes 50 s rather than queuing rounds
    // to catch up.
    if (nowUs < round.nextUs || Pending(round.unit)) continue;
    round.nextUs += intervalUs_;
    if (round.nextUs <= nowUs) round.nextUs = nowUs + intervalUs_;
    for (const int demod : round.demods) waiting_.emplace_back(round.unit, demod);
  }
}

std::vector<CaptureMessage> CaptureEngine::TakeDue(
    std::int64_t nowUs, const std::function<CaptureFacts(std::size_t, int)>& facts) {
  std::vector<CaptureMessage> out;
  // Finishing first frees the exchange for a new start and lets the finished unit's round be
  // queued in this same call.
  if (running_ && exchange_.Over(Us(nowUs))) Finish(out);
  QueueRounds(nowUs);
  if (!running_ && !waiting_.empty()) {
    const auto [unit, demod] = waiting_.front();
    waiting_.pop_front();
    // The facts are asked for only when the capture starts, so the mask used later is the one
    // known at that moment.
    const CaptureFacts f = facts(unit, demod);
    running_ = Running{unit, demod, f};
    out.push_back(
        Message(unit, exchange_.Start({.demod = demod, .zentap = f.zentap, .tsPort = tsPort_},
                                      link::kCaptureRequestBytes, Us(nowUs))));
  }
  return out;
}

void CaptureEngine::OnSample(std::uint32_t address, std::span<const std::uint8_t> bytes,
                             std::int64_t nowUs) {
  // Datagrams are dropped while nothing runs or when they come from another unit's address.
  if (!running_ || address != units_[running_->unit].ipv4) return;
  exchange_.Take(bytes, Us(nowUs));
}

void CaptureEngine::Stop(std::vector<CaptureMessage>& out) {
  if (std::optional<Bytes> stop = exchange_.Stop()) {
    out.push_back(Message(running_->unit, std::move(*stop)));
  }
}

void CaptureEngine::Finish(std::vector<CaptureMessage>& out) {
  const Running& r = *running_;
  // The stream is stopped whatever arrived: a unit left streaming keeps its output moved.
  Stop(out);
  const std::span<const std::uint8_t> bytes = exchange_.bytes();
  link::CaptureResult capture{
      .demod = r.demod, .bytes = bytes.size(), .decoded = DecodeConstellationCapture(bytes)};
  const ModulationError error = MeasureModulationError(capture.decoded.samples, r.facts.mask);
  results_.push_back(UnitCapture{r.unit, std::move(capture), error});
  running_.reset();
}

// No result is stored and queued demodulators are dropped; rounds keep their nextUs, so a later
// TakeDue queues them again.
std::vector<CaptureMessage> CaptureEngine::Abandon() {
  std::vector<CaptureMessage> out;
  if (running_) Stop(out);
  running_.reset();
  waiting_.clear();
  return out;
}

std::vector<UnitCapture> CaptureEngine::TakeResults() {
  return std::exchange(results_, {});
}

std::int64_t CaptureEngine::NextWakeUs() const {
  std::int64_t next = INT64_MAX;
  // A round whose unit is still pending is queued when that capture ends, a wake of its own.
  for (const Round& round : rounds_) {
    if (!Pending(round.unit)) next = std::min(next, round.nextUs);
  }
  if (running_) next = std::min(next, static_cast<std::int64_t>(exchange_.Deadline().count()));
  // Zero asks for TakeDue at once: a demodulator waits with nothing running, or the running
  // exchange reports Full.
  if ((!running_ && !waiting_.empty()) || (running_ && exchange_.Full())) {
    next = 0;
  }
  return next;
}

}  // namespace quadctl::exporter
