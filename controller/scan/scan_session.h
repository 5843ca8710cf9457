// One channel scan, driven step by step from outside: the shell asks Next(now) what to do, does
// it (a read, or a programming cycle of the given demodulators), and hands back what came of it
// with ReadDone / ProgramDone. The session never waits and never touches a socket or a clock, so
// the command line's event loop, a window's timer and a test with a fake clock all drive the same
// code, a 49-channel scan in microseconds in a test.
//
// The first read learns which demodulators are there and keeps what each was programmed with; at
// the end, after Stop(), and when the unit stops answering, the session asks for one programming
// cycle that puts every demodulator it programmed back (a standby one back to standby).
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "config/channel_model.h"
#include "link/outcome.h"
#include "scan/scan_planner.h"
#include "scan/scan_result.h"

namespace quadctl::scan {

// A moment on the shell's monotonic clock, from any fixed origin.
using ScanTime = std::chrono::milliseconds;

// How long a demodulator may take to lock with its TPS decoded before the offset counts as empty,
// from the end of the programming cycle that set it. The unit locks 0.6 to 1.0 s after it takes
// the program; with reads every 500 ms, 1.5 s gives every lock a read or two of margin while an
// empty channel costs about 2.2 s (three reads after the programming).
inline constexpr ScanTime kDefaultDwell{1500};
// A read starts this long after the one before it (the read cycle itself takes as long).
inline constexpr ScanTime kReadInterval{500};
// This many exchanges in a row without an answer: the unit has stopped answering.
inline constexpr int kSilentAfterFailures = 3;

struct ScanSettings {
  std::vector<ScanChannel> channels;
  std::vector<int> offsets{0};  // raster steps, in the order tried
  std::vector<int> demods;      // 1..4; empty: every present, powered demodulator
  ScanTime dwell = kDefaultDwell;
};

// One demodulator's part of a programming cycle: what to put into it, or standby.
struct ProgramRequest {
  int demod = 0;
  ChannelSlot slot;
  bool standby = false;
};

enum class ActionKind { Wait, Read, Program, Finished };

struct ScanAction {
  ActionKind kind = ActionKind::Wait;
  std::vector<ProgramRequest> program;  // Program
  ScanTime wakeAt{};                    // Wait: nothing to do before this (or before a reply)
};

struct ScanProgress {
  int done = 0;
  int total = 0;
  double secondsLeft = 0;
};

class ScanSession {
 public:
  explicit ScanSession(ScanSettings settings);

  // What to do at `now`. While a read or programming is out, Wait until it is handed back.
  ScanAction Next(ScanTime now);
  // The read asked for has ended: its result, null when it failed.
  void ReadDone(ScanTime now, const link::ReadResult* read);
  // The programming cycle asked for has ended; false when the unit did not take it.
  void ProgramDone(ScanTime now, bool ok);
  // Ends the scan early: once the exchange that is out has ended, the restore follows.
  void Stop();
  // Ends it at once, without waiting for the exchange or restoring anything (the operator insists:
  // a second signal). Nothing is reported as restored.
  void Abandon(ScanTime now);

  bool finished() const { return phase_ == Phase::Done; }
  const ScanSummary& summary() const { return summary_; }
  const std::vector<ChannelResult>& results() const { return results_; }
  // The results completed since the last call, in the order they completed.
  std::vector<ChannelResult> TakeCompleted();
  // Notes for the operator since the last call ("demodulator 3 is absent: skipped").
  std::vector<std::string> TakeMessages();
  // The demodulators the scan uses, known after the first read.
  const std::vector<int>& scanDemods() const { return scanDemods_; }
  ScanProgress Progress(ScanTime now) const;

 private:
  enum class Phase { FirstRead, Scanning, Restoring, Done };
  enum class Pending { None, Read, Program, Restore };

  struct Kept {
    ChannelSlot slot;
    bool powered = true;
  };

  struct DemodRun {
    int demod = 0;
    std::optional<Attempt> attempt;
    bool needsProgram = false;
    ScanTime programmedAt{};
    std::optional<ScanTime> channelStart;
    LockStage best = LockStage::None;
  };

  void TakeFirstRead(const link::ReadResult& read);
  void Evaluate(DemodRun& run, const DemodStatus& status);
  void Complete(DemodRun& run, const DemodStatus& status, bool found);
  ScanAction ProgramStep(ScanTime now);
  ScanAction BeginRestore(ScanOutcome outcome);
  void Failed();
  void Finish(ScanOutcome outcome);
  ChannelSlot SlotFor(const DemodRun& run) const;

  ScanSettings settings_;
  ScanPlanner planner_;
  Phase phase_ = Phase::FirstRead;
  Pending pending_ = Pending::None;
  bool stopRequested_ = false;
  bool restoreSent_ = false;
  int failures_ = 0;
  ScanTime startedAt_{};
  bool started_ = false;
  ScanTime pendingSince_{};
  ScanTime nextReadAt_{};
  ScanTime stepStartedAt_{};
  ScanTime lastNow_{};
  std::array<std::optional<Kept>, kDemodCount> kept_{};
  std::vector<int> scanDemods_;
  std::vector<DemodRun> runs_;
  std::vector<int> used_;  // programmed at least once, in order
  std::vector<ChannelResult> results_;
  std::size_t taken_ = 0;
  std::vector<std::string> messages_;
  ScanSummary summary_;
};

}  // namespace quadctl::scan
