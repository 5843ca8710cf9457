/*
 * Runs one channel scan as a state machine its caller steps: Next hands out a read, a programming
 * cycle, a wait or the end, and ReadDone or ProgramDone reports back, with pending_ allowing one
 * exchange out at a time. The phases go FirstRead (find the demodulators and keep their slots),
 * Scanning, Restoring (one cycle puts back every demodulator used) and Done. During Scanning each
 * DemodRun carries one channel from the planner through its offsets, and runs that start new
 * channels are programmed together in one cycle. Finished channels collect in results_ and notes
 * in messages_ for the Take calls.
 */
#include "scan/scan_session.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quadctl::scan {

namespace {

// About how long the unit's programming cycle takes.
constexpr double kProgrammingSeconds = 0.16;

double Seconds(ScanTime t) {
  // Milliseconds to seconds as a double: 1500 ms gives 1.5.
  return std::chrono::duration<double>(t).count();
}

}  // namespace

ScanSession::ScanSession(ScanSettings settings)
    : settings_(std::move(settings)), planner_(settings_.channels, settings_.offsets) {}

ScanAction ScanSession::Next(ScanTime now) {
  // BeginRestore and Finish take no time of their own, so they stamp actions and the summary with
  // this.
  lastNow_ = now;
  if (!started_) {
    started_ = true;
    startedAt_ = now;
  }
  // The wake time is only a bound; the reply ends the wait sooner.
  if (pending_ != Pending::None) return {ActionKind::Wait, {}, now + kReadInterval};
  switch (phase_) {
    case Phase::FirstRead:
      // Nothing has been programmed yet, so a stop here ends without a restore.
      if (stopRequested_) {
        Finish(ScanOutcome::Stopped);
        return {ActionKind::Finished, {}, now};
      }
      pending_ = Pending::Read;
      pendingSince_ = now;
      return {ActionKind::Read, {}, now};
    case Phase::Scanning:
      if (stopRequested_) return BeginRestore(ScanOutcome::Stopped);
      return ProgramStep(now);
    case Phase::Restoring:
      // Failed moves here without sending anything; the restore goes out now with the Silent
      // outcome it set.
      return BeginRestore(summary_.outcome);
    default:
      return {ActionKind::Finished, {}, now};
  }
}

// Once every demodulator is done with its channel, each takes the next channel still to do, and
// all with a new channel or offset are programmed in one cycle; otherwise the next read is due.
// A demodulator that locks early waits for the others: every programming cycle holds up the reads
// of all four, and one cycle per step instead of one per demodulator keeps a UHF scan with four
// demodulators close to a quarter of the time one needs.
ScanAction ScanSession::ProgramStep(ScanTime now) {
  // Free means no run is still dwelling on a programmed offset; a run waiting to be programmed
  // with its next offset counts as free.
  const bool allFree = std::none_of(runs_.begin(), runs_.end(), [](const DemodRun& r) {
    return r.attempt.has_value() && !r.needsProgram;
  });
  for (DemodRun& run : runs_) {
    // While demodulator 2 still dwells, demodulator 1, done early, takes nothing and the step
    // waits for both.
    if (run.attempt || !allFree) continue;
    // Take gives nothing once the band is used up, and the run stays idle.
    run.attempt = planner_.Take();
    run.needsProgram = run.attempt.has_value();
    // A new channel gets a fresh start time (set by ProgramDone) and a fresh best stage.
    run.channelStart.reset();
    run.best = LockStage::None;
  }
  ScanAction action{ActionKind::Program, {}, now};
  bool active = false;
  for (const DemodRun& run : runs_) {
    active = active || run.attempt.has_value();
    if (run.needsProgram) action.program.push_back({run.demod, SlotFor(run), false});
  }
  // No run holds a channel after taking: the band is done.
  if (!active) return BeginRestore(ScanOutcome::Completed);
  if (!action.program.empty()) {
    // The step clock Progress uses restarts only when the whole step begins anew, not for one
    // demodulator's next offset.
    if (allFree) stepStartedAt_ = now;
    for (const ProgramRequest& r : action.program) {
      // Each demodulator enters once, in the order first programmed; the restore covers exactly
      // these.
      if (std::find(used_.begin(), used_.end(), r.demod) == used_.end()) used_.push_back(r.demod);
    }
    pending_ = Pending::Program;
    pendingSince_ = now;
    return action;
  }
  // Reads come no sooner than kReadInterval after the last read began, or right after a
  // programming cycle.
  if (now < nextReadAt_) return {ActionKind::Wait, {}, nextReadAt_};
  pending_ = Pending::Read;
  pendingSince_ = now;
  return {ActionKind::Read, {}, now};
}

// The restore goes out once, for the demodulators the scan programmed; then the scan is over.
ScanAction ScanSession::BeginRestore(ScanOutcome outcome) {
  summary_.outcome = outcome;
  // restoreSent_ keeps the restore to one cycle; with nothing programmed there is nothing to put
  // back.
  if (restoreSent_ || used_.empty()) {
    Finish(outcome);
    return {ActionKind::Finished, {}, lastNow_};
  }
  phase_ = Phase::Restoring;
  restoreSent_ = true;
  ScanAction action{ActionKind::Program, {}, lastNow_};
  for (int d : used_) {
    // Every demodulator in used_ was present at the first read, so its kept entry is set.
    const Kept& kept = *kept_[static_cast<std::size_t>(d - 1)];
    ChannelSlot slot = kept.slot;
    slot.PowerOn = kept.powered ? 1 : 0;
    action.program.push_back({d, slot, !kept.powered});
  }
  pending_ = Pending::Restore;
  pendingSince_ = lastNow_;
  return action;
}

void ScanSession::ReadDone(ScanTime now, const link::ReadResult* read) {
  // A reply that was not asked for changes nothing.
  if (pending_ != Pending::Read) return;
  pending_ = Pending::None;
  const ScanTime readStart = pendingSince_;
  // Timed from the read's start: a read taking its full 500 ms makes the next one due at once.
  nextReadAt_ = readStart + kReadInterval;
  if (read == nullptr) {
    Failed();
    return;
  }
  failures_ = 0;
  if (phase_ == Phase::FirstRead) {
    TakeFirstRead(*read);
    return;
  }
  lastNow_ = now;
  for (DemodRun& run : runs_) {
    // Idle runs, runs awaiting programming, and reads that began before the last programming
    // (still showing the old tune) are skipped.
    if (!run.attempt || run.needsProgram || readStart < run.programmedAt) continue;
    const DemodStatus& status = read->demods[static_cast<std::size_t>(run.demod - 1)];
    // Programmed at 10000 ms with a 1500 ms dwell, the read starting at 11500 ms is the last
    // chance to lock.
    const bool dwellOver = readStart >= run.programmedAt + settings_.dwell;
    // An absent or standby demodulator reads as no lock at all.
    const std::uint8_t flags = status.present && status.powered ? status.lockFlags : 0;
    // best spans every offset of the channel, since it resets only when a new channel is taken.
    run.best = std::max(run.best, StageOfFlags(flags));
    // A lock in any read ends the channel at once, before the dwell runs out.
    if (Found(flags)) {
      Complete(run, status, true);
    } else if (dwellOver) {
      Evaluate(run, status);
    }
  }
}

// An offset that did not lock: the next offset on the same demodulator, or the channel is done.
void ScanSession::Evaluate(DemodRun& run, const DemodStatus& status) {
  if (std::optional<Attempt> next = planner_.NextOffset(*run.attempt)) {
    run.attempt = next;
    run.needsProgram = true;
    return;
  }
  Complete(run, status, false);
}

void ScanSession::Complete(DemodRun& run, const DemodStatus& status, bool found) {
  ChannelResult r;
  r.channel = planner_.Channel(*run.attempt);
  r.demod = run.demod;
  r.found = found;
  r.lockStage = run.best;
  r.offsetSteps = planner_.OffsetSteps(*run.attempt);
  r.snrDb = status.snrDb;
  if (status.window) {
    // An unlocked measurement's frequency error would only skew OffsetKhz, so it stays 0.
    r.frequencyErrorHz = found ? status.window->frequencyErrorHz : 0;
    r.berViterbi = status.window->viterbiBer;
    r.berReedSolomon = ReedSolomonRatio(status.window->reedSolomonCount);
    r.digitalGainDb = status.window->digitalGainDb;
    r.timeErrorPpm = status.window->timeErrorPpm;
  }
  if (found) {
    r.tps = ScanTps{status.tps.constellation, status.tps.hpCodeRate, status.tps.lpCodeRate,
                    status.tps.guardInterval, status.tps.mode8k ? 1 : 0};
  }
  // From the start of the channel's first programming cycle, so programming time counts; without a
  // start, 0.
  r.seconds = Seconds(lastNow_ - run.channelStart.value_or(lastNow_));
  results_.push_back(r);
  if (found) ++summary_.found;
  ++summary_.tried;
  // Releasing the attempt frees the run for the next step.
  run.attempt.reset();
}

void ScanSession::TakeFirstRead(const link::ReadResult& read) {
  for (int d = 1; d <= kDemodCount; ++d) {
    const DemodStatus& st = read.demods[static_cast<std::size_t>(d - 1)];
    // Kept for every present demodulator, powered or not.
    if (st.present) kept_[static_cast<std::size_t>(d - 1)] = Kept{st.programmed, st.powered};
  }
  std::vector<int> wanted = settings_.demods;
  const bool named = !wanted.empty();
  if (!named) wanted = {1, 2, 3, 4};
  for (int d : wanted) {
    // A demodulator named twice is added once.
    if (std::find(scanDemods_.begin(), scanDemods_.end(), d) != scanDemods_.end()) continue;
    const DemodStatus& st = read.demods[static_cast<std::size_t>(d - 1)];
    if (!st.present || !st.powered) {
      // Unnamed ones are simply not there to scan with.
      if (named) {
        messages_.push_back("demodulator " + std::to_string(d) +
                            (st.present ? " is in standby: skipped" : " is absent: skipped"));
      }
      continue;
    }
    scanDemods_.push_back(d);
    DemodRun run;
    run.demod = d;
    runs_.push_back(run);
  }
  if (scanDemods_.empty()) {
    messages_.push_back("no demodulator to scan with");
    Finish(ScanOutcome::NoDemodulator);
    return;
  }
  phase_ = Phase::Scanning;
}

void ScanSession::ProgramDone(ScanTime now, bool ok) {
  const Pending was = std::exchange(pending_, Pending::None);
  lastNow_ = now;
  if (was == Pending::Restore) {
    if (ok) summary_.restored = used_;
    Finish(summary_.outcome);
    return;
  }
  // Only a scanning programming cycle goes on from here; anything else not asked for is dropped.
  if (was != Pending::Program) return;
  if (!ok) {
    Failed();
    return;
  }
  failures_ = 0;
  for (DemodRun& run : runs_) {
    if (!run.needsProgram) continue;
    run.needsProgram = false;
    // The dwell counts from the end of the cycle, when the unit has the new program.
    run.programmedAt = now;
    if (!run.channelStart) run.channelStart = pendingSince_;
  }
  // The first read after programming may start right away.
  nextReadAt_ = now;
}

void ScanSession::Failed() {
  // Any answer resets the count, so only three failures in a row end the scan.
  if (++failures_ < kSilentAfterFailures) return;
  messages_.push_back("the unit stopped answering");
  if (phase_ == Phase::FirstRead) {
    Finish(ScanOutcome::Silent);
  } else {
    summary_.outcome = ScanOutcome::Silent;
    // The next Next call sends the restore.
    phase_ = Phase::Restoring;
  }
}

void ScanSession::Stop() {
  stopRequested_ = true;
}

void ScanSession::Abandon(ScanTime now) {
  if (phase_ == Phase::Done) return;
  lastNow_ = now;
  pending_ = Pending::None;
  summary_.restored.clear();
  // Completed, still the default while running, becomes Stopped; Silent stays.
  Finish(summary_.outcome == ScanOutcome::Silent ? ScanOutcome::Silent : ScanOutcome::Stopped);
}

void ScanSession::Finish(ScanOutcome outcome) {
  summary_.outcome = outcome;
  summary_.seconds = Seconds(lastNow_ - startedAt_);
  phase_ = Phase::Done;
}

ChannelSlot ScanSession::SlotFor(const DemodRun& run) const {
  const std::optional<Kept>& kept = kept_[static_cast<std::size_t>(run.demod - 1)];
  // Starting from the kept slot keeps the operator's other settings; only tuning and the fields
  // below change.
  ChannelSlot slot = kept ? kept->slot : ChannelSlot{};
  const ScanChannel& channel = planner_.Channel(*run.attempt);
  const int steps = planner_.ProgrammedSteps(*run.attempt);
  TuneSlot(slot, steps, channel.bandwidthMhz);
  slot.FftMode = 2;        // automatic
  slot.GuardInterval = 4;  // automatic
  slot.UseTps = 1;
  slot.PowerOn = 1;
  slot.ChannelName = "Scan " + channel.name;
  return slot;
}

std::vector<ChannelResult> ScanSession::TakeCompleted() {
  // taken_ marks how far earlier calls have handed results out.
  std::vector<ChannelResult> out(results_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                 results_.end());
  taken_ = results_.size();
  return out;
}

std::vector<std::string> ScanSession::TakeMessages() {
  return std::exchange(messages_, {});
}

// The steps still to come at the time an empty channel takes (programming, the dwell and the
// read that ends it), at every offset, plus what is left of the step under way.
ScanProgress ScanSession::Progress(ScanTime now) const {
  ScanProgress p{static_cast<int>(results_.size()), static_cast<int>(planner_.total()), 0};
  // With a 1500 ms dwell and three offsets: (1.5 + 0.5 + 0.16) × 3 = 6.48 s per step.
  const double perStep = (Seconds(settings_.dwell + kReadInterval) + kProgrammingSeconds) *
                         static_cast<double>(planner_.offsetCount());
  // Before the first read: as many as were asked for, else all four.
  const std::size_t expected = settings_.demods.empty() ? kDemodCount : settings_.demods.size();
  const double lanes = static_cast<double>(runs_.empty() ? expected : runs_.size());
  const double untaken = static_cast<double>(planner_.total() - planner_.taken());
  // 49 channels over 4 demodulators, none taken: ceil(12.25) = 13 steps, 84.24 s.
  p.secondsLeft = std::ceil(untaken / lanes) * perStep;
  const bool stepUnderWay = std::any_of(runs_.begin(), runs_.end(),
                                        [](const DemodRun& r) { return r.attempt.has_value(); });
  // What remains of the step under way is added, never below zero.
  if (stepUnderWay) p.secondsLeft += std::max(0.0, perStep - Seconds(now - stepStartedAt_));
  if (phase_ == Phase::FirstRead) p.secondsLeft += Seconds(kReadInterval);
  return p;
}

}  // namespace quadctl::scan
