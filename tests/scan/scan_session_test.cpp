// The session against a fake unit on a fake clock: a read takes 500 ms and reports what the unit
// was at when it was sent, a programming cycle takes 160 ms and applies at 50 ms, a demodulator
// within 300 kHz of a transmitter locks 800 ms after it was programmed.
#include "scan/scan_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quadctl::scan {
namespace {

// Stands in for the unit. A read reports each demodulator's presence, power and programmed slot.
// It reports a lock only for a transmitter within one raster step of the programmed position, and
// only once at least 800 ms have passed since that programming applied.
struct FakeUnit {
  // Keyed by position in raster steps. The value is the S/N in dB that a locked read reports.
  std::map<int, int> transmitters;  // raster steps -> S/N
  std::array<bool, 4> present{true, true, true, true};
  std::array<bool, 4> powered{true, true, true, true};
  std::array<ChannelSlot, 4> slots{};
  // The time each demodulator's last programming applied. It starts at 0, so the slots present
  // from the start count as applied at time 0.
  std::array<long long, 4> programmedAt{};
  // A negative value means the unit never falls silent. Otherwise Drive checks `now >= silentFrom`
  // at the start of each action.
  long long silentFrom = -1;  // no answers from this time on

  link::ReadResult Read(long long at) const {
    link::ReadResult r;
    for (int d = 0; d < 4; ++d) {
      DemodStatus& st = r.demods[static_cast<std::size_t>(d)];
      st.present = present[static_cast<std::size_t>(d)];
      st.powered = powered[static_cast<std::size_t>(d)];
      st.programmed = slots[static_cast<std::size_t>(d)];
      st.window = WindowValues{};
      // Folds the slot's Frequency and RasterSteps into one step count, so it can be compared with
      // the transmitter keys.
      const int steps = st.programmed.Frequency * 60 + st.programmed.RasterSteps;
      for (const auto& [tx, snr] : transmitters) {
        // A read sent at `at` sees a lock only if the transmitter is at most one step away and
        // `at` is at least 800 ms after programming applied. Drive calls this with the send time,
        // before adding the 500 ms.
        if (std::abs(tx - steps) > 1 || at - programmedAt[static_cast<std::size_t>(d)] < 800)
          continue;
        // Sets the flags, S/N and TPS that the session counts as a lock. If several transmitters
        // qualify, the last one in key order wins.
        st.lockFlags = 0x0F;
        st.snrDb = snr;
        st.tps = ReceivedTps{2, 3, 0, true, 1, 0};
        // Signed: a transmitter above the programmed position gives a positive error of one step's
        // width in Hz per step.
        st.window->frequencyErrorHz = (tx - steps) * 1e6 / kStepsPerMhz;
      }
    }
    return r;
  }
};

// Carries out each ScanAction against FakeUnit and advances a fake millisecond clock by the fake
// timings. It records every programming request with its send time and every message the session
// emits.
struct Drive {
  FakeUnit unit;
  long long now = 0;
  // Includes restores and attempts sent to a silent unit, so tests can inspect the last entry as
  // the restore.
  std::vector<std::pair<long long, std::vector<ProgramRequest>>> programs;
  std::vector<std::string> messages;

  // Does what the session asks next; false once it has finished.
  bool Step(ScanSession& s) {
    // Messages are drained after every Next, including the one that returns Finished, so the final
    // messages are kept.
    const ScanAction a = s.Next(ScanTime{now});
    for (std::string& m : s.TakeMessages()) messages.push_back(m);
    if (a.kind == ActionKind::Finished) return false;
    // Silence is judged when an exchange starts. A read sent just before silentFrom still gets its
    // reply, even though the reply lands inside the silence.
    const bool silent = unit.silentFrom >= 0 && now >= unit.silentFrom;
    if (a.kind == ActionKind::Wait) {
      // `now + 1` guarantees the clock moves even when wakeAt is not after now, so a Wait can
      // never stall the loop.
      now = std::max(now + 1, static_cast<long long>(a.wakeAt.count()));
    } else if (a.kind == ActionKind::Read) {
      // The snapshot is taken at send time and handed over 500 ms later. Passing nullptr is how
      // the session learns that no answer came.
      const link::ReadResult r = unit.Read(now);
      now += 500;
      s.ReadDone(ScanTime{now}, silent ? nullptr : &r);
    } else {
      // Recorded before the silence check, so a restore attempted against a silent unit still
      // appears in `programs`.
      programs.emplace_back(now, a.program);
      for (const ProgramRequest& p : a.program) {
        if (silent) break;
        unit.slots[static_cast<std::size_t>(p.demod - 1)] = p.slot;
        // Programming applies 50 ms into the 160 ms cycle, so a lock can show at the earliest 850
        // ms after the cycle started.
        unit.programmedAt[static_cast<std::size_t>(p.demod - 1)] = now + 50;
        unit.powered[static_cast<std::size_t>(p.demod - 1)] = !p.standby;
      }
      // A silent cycle costs 50 ms instead of 160 ms and is reported to the session as failed.
      now += silent ? 50 : 160;
      s.ProgramDone(ScanTime{now}, !silent);
    }
    return true;
  }

  // Runs the session to its end, asking it to stop at `stopAt` (ms) when that is given.
  void Run(ScanSession& s, long long stopAt = -1) {
    // The step cap turns a session that never finishes into a test failure instead of a hang.
    for (int i = 0; i < 10000; ++i) {
      // Stop is sent once, at the first step at or after stopAt. Clearing stopAt keeps it from
      // being repeated.
      if (stopAt >= 0 && now >= stopAt) {
        s.Stop();
        stopAt = -1;
      }
      if (!Step(s)) return;
    }
    FAIL() << "the scan did not end";
  }
};

// The default range 21-69 gives the 49 channels that several tests use as their upper bound.
std::vector<ScanChannel> Uhf(const char* range = "21-69") {
  return NarrowBand(*BuiltInBand("uhf"), range).plan->channels;
}

int Steps(int khz) {
  return StepsOfKhz(khz);
}

// The slots the unit holds before a scan. The name "earlier" lets tests tell restore programs from
// scan programs.
ChannelSlot Earlier(int khz, const char* name) {
  ChannelSlot s;
  TuneSlot(s, Steps(khz), 8);
  s.ChannelName = name;
  return s;
}

struct ScanSessionTest : ::testing::Test {
  Drive drive;
  // Demodulators 1 to 4 start on 650000, 658000, 666000 and 674000 kHz. These are the slots a
  // restore must put back.
  void SetUp() override {
    for (std::size_t d = 0; d < 4; ++d) {
      drive.unit.slots[d] = Earlier(650000 + 8000 * static_cast<int>(d), "earlier");
    }
  }
  // Returns null for a channel that has no result.
  const ChannelResult* ResultOf(const ScanSession& s, const std::string& channel) {
    for (const ChannelResult& r : s.results()) {
      if (r.channel.name == channel) return &r;
    }
    return nullptr;
  }
};

TEST_F(ScanSessionTest, EachDemodulatorTakesTheNextChannelAndTheScanFindsTheTransmitters) {
  // One transmitter sits on channel 22's centre. The other sits one step above channel 29's
  // centre, which is 538000 kHz.
  drive.unit.transmitters = {{Steps(482000), 20}, {Steps(538000) + 1, 15}};  // 22; 29 +1/6 MHz
  ScanSession s({.channels = Uhf("21-30"), .offsets = {0}, .demods = {}, .dwell = kDefaultDwell});
  drive.Run(s);
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.summary().outcome, ScanOutcome::Completed);
  // There are 10 channels with one offset each, so 10 attempts.
  EXPECT_EQ(s.summary().tried, 10);
  EXPECT_EQ(s.summary().found, 2);
  // The first step programs all four with channels 21 to 24 in order.
  ASSERT_GE(drive.programs.size(), 2u);
  const std::vector<ProgramRequest>& first = drive.programs[0].second;
  ASSERT_EQ(first.size(), 4u);
  for (int d = 1; d <= 4; ++d) {
    EXPECT_EQ(first[static_cast<std::size_t>(d - 1)].demod, d);
    // Channel 21 is centred at 474000 kHz, and the channels are 8000 kHz apart, so demodulator d
    // gets 474000 + 8000·(d−1).
    EXPECT_EQ(FrequencyKhz(first[static_cast<std::size_t>(d - 1)].slot), 474000 + 8000 * (d - 1));
    EXPECT_EQ(first[static_cast<std::size_t>(d - 1)].slot.UseTps, 1);
    EXPECT_EQ(first[static_cast<std::size_t>(d - 1)].slot.FftMode, 2);
    EXPECT_EQ(first[static_cast<std::size_t>(d - 1)].slot.GuardInterval, 4);
  }
  // Demodulator 2 locks on 22 first, yet waits for the others: the next step programs all four
  // together with 25 to 28.
  const std::vector<ProgramRequest>& second = drive.programs[1].second;
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[1].demod, 2);
  EXPECT_EQ(FrequencyKhz(second[1].slot), 514000);
  // The third step holds only channels 29 and 30, on demodulators 1 and 2.
  EXPECT_EQ(ResultOf(s, "25")->demod, 1);
  EXPECT_EQ(ResultOf(s, "30")->demod, 2);
  const ChannelResult* c22 = ResultOf(s, "22");
  ASSERT_TRUE(c22 && c22->found);
  EXPECT_EQ(c22->lockStage, LockStage::Demodulation);
  EXPECT_EQ(c22->tps->constellation, 2);
  // Programming takes 0.16 s. Reads are then sent at 0.16, 0.66 and 1.16 s. The third is 1.11 s
  // past the apply time, so it sees the lock and returns at 1.66 s.
  EXPECT_NEAR(c22->seconds, 1.66, 0.01) << "programmed, then reads at 0, 0.5 and 1.0 s";
  const ChannelResult* c29 = ResultOf(s, "29");
  ASSERT_TRUE(c29 && c29->found);
  EXPECT_NEAR(c29->OffsetKhz(), 166.667, 0.001);
  EXPECT_EQ(c29->CentreSteps(), Steps(538000) + 1);
  const ChannelResult* c21 = ResultOf(s, "21");
  EXPECT_FALSE(c21->found);
  EXPECT_EQ(c21->lockStage, LockStage::None);
  // With no lock, reads are sent at 0.16, 0.66, 1.16 and 1.66 s, and the last one returns at 2.16
  // s.
  EXPECT_NEAR(c21->seconds, 2.16, 0.01) << "the read started when the dwell was over ends it";
  EXPECT_EQ(s.Progress(ScanTime{drive.now}).done, 10);
  EXPECT_EQ(s.Progress(ScanTime{drive.now}).secondsLeft, 0);
}

TEST_F(ScanSessionTest, OffsetsAreTriedInTheirOrderUntilOneLocks) {
  // The transmitter is two steps above channel 21's centre, so it is out of reach at offset 0.
  drive.unit.transmitters = {{Steps(474000) + 2, 20}};
  ScanSession s(
      {.channels = Uhf("21-21"), .offsets = {-1, 0, 1, 2}, .demods = {3}, .dwell = kDefaultDwell});
  drive.Run(s);
  std::vector<int> tried;
  for (const auto& [at, requests] : drive.programs) {
    // Restore programs carry the earlier name and are left out of the offsets tried.
    if (requests.front().slot.ChannelName == "earlier") continue;  // the restore
    tried.push_back(FrequencyKhz(requests.front().slot));
  }
  // At offset −1 the transmitter is 3 steps away, and at offset 0 it is 2 steps away. At +1 it is
  // one step away and locks, so offset 2 is never programmed.
  EXPECT_EQ(tried, (std::vector<int>{473833, 474000, 474166})) << "stops at the first lock";
  ASSERT_EQ(s.results().size(), 1u);
  EXPECT_TRUE(s.results()[0].found);
  EXPECT_EQ(s.results()[0].offsetSteps, 1);
  EXPECT_NEAR(s.results()[0].OffsetKhz(), 333.333, 0.001);
  EXPECT_EQ(s.results()[0].demod, 3);
}

TEST_F(ScanSessionTest, RestoresWhatEachUsedDemodulatorHadAndSkipsAbsentAndStandbyOnes) {
  // The arrays are zero-based: demodulator 2 is absent and demodulator 3 is in standby.
  drive.unit.present[1] = false;
  drive.unit.powered[2] = false;
  // Demodulator 1 named twice scans as one.
  ScanSession s(
      {.channels = Uhf("21-23"), .offsets = {0}, .demods = {1, 2, 3, 1}, .dwell = kDefaultDwell});
  drive.Run(s);
  EXPECT_EQ(drive.messages, (std::vector<std::string>{"demodulator 2 is absent: skipped",
                                                      "demodulator 3 is in standby: skipped"}));
  EXPECT_EQ(s.scanDemods(), (std::vector<int>{1}));
  EXPECT_EQ(s.summary().restored, (std::vector<int>{1}));
  const std::vector<ProgramRequest>& restore = drive.programs.back().second;
  ASSERT_EQ(restore.size(), 1u);
  // Read(0) returns the unit's current slots. After the restore these equal what demodulator 1
  // held before, and the next line confirms that.
  EXPECT_EQ(restore[0].slot, drive.unit.Read(0).demods[0].programmed);
  EXPECT_EQ(drive.unit.slots[0], Earlier(650000, "earlier"));
  EXPECT_FALSE(restore[0].standby);
  for (const ChannelResult& r : s.results()) EXPECT_EQ(r.demod, 1);
}

// The time left counts the steps still to come and what is left of the one under way.
TEST_F(ScanSessionTest, ProgressEstimatesTheStepsLeft) {
  ScanSession s({.channels = Uhf("21-30"), .offsets = {0}, .demods = {}, .dwell = kDefaultDwell});
  // 10 channels over 4 demodulators take 3 steps of 2.16 s each, plus 0.5 s for the opening read.
  EXPECT_NEAR(s.Progress(ScanTime{0}).secondsLeft, 3 * 2.16 + 0.5, 1e-9) << "10 channels, 4 lanes";
  drive.Step(s);  // the first read
  drive.Step(s);  // the first step's programming
  // The step began at 0.5 s. Asked 1 s after its 0.16 s programming ended, 1.16 s of this step's
  // 2.16 s have passed, and two whole steps remain.
  const ScanProgress p = s.Progress(ScanTime{drive.now + 1000});
  EXPECT_EQ(p.done, 0);
  EXPECT_EQ(p.total, 10);
  EXPECT_NEAR(p.secondsLeft, 2 * 2.16 + 2.16 - (1.0 + 0.16), 1e-9);
}

TEST_F(ScanSessionTest, StopWaitsForTheExchangeThenRestores) {
  ScanSession s({.channels = Uhf(), .offsets = {0}, .demods = {}, .dwell = kDefaultDwell});
  // Asks the scan to stop once the clock reaches 5 s.
  drive.Run(s, 5000);
  EXPECT_EQ(s.summary().outcome, ScanOutcome::Stopped);
  EXPECT_EQ(s.summary().restored, (std::vector<int>{1, 2, 3, 4}));
  for (std::size_t d = 0; d < 4; ++d) {
    EXPECT_EQ(drive.unit.slots[d], Earlier(650000 + 8000 * static_cast<int>(d), "earlier"));
  }
  EXPECT_LT(s.results().size(), 49u);
  // Stopping waits only for the exchange under way, and then one restore cycle runs, so the scan
  // ends well before 6 s.
  EXPECT_LT(drive.now, 6000);
}

TEST_F(ScanSessionTest, AnAbandonedScanIsStoppedAndRestoresNothing) {
  ScanSession s({.channels = Uhf(), .offsets = {0}, .demods = {}, .dwell = kDefaultDwell});
  for (int i = 0; i < 5; ++i) drive.Step(s);
  // Abandon finishes the session at once, with no restore program. Every later Next answers
  // Finished.
  s.Abandon(ScanTime{drive.now});
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(s.summary().outcome, ScanOutcome::Stopped);
  EXPECT_TRUE(s.summary().restored.empty());
  EXPECT_EQ(s.Next(ScanTime{drive.now}).kind, ActionKind::Finished);
}

TEST_F(ScanSessionTest, ASilentUnitEndsTheScanWithARestoreAttempt) {
  // Reads and programs from 3 s on get no answer.
  drive.unit.silentFrom = 3000;
  ScanSession s({.channels = Uhf(), .offsets = {0}, .demods = {}, .dwell = kDefaultDwell});
  drive.Run(s);
  EXPECT_EQ(s.summary().outcome, ScanOutcome::Silent);
  EXPECT_TRUE(s.summary().restored.empty()) << "the unit took no restore";
  // The restore is still sent for all four demodulators with their earlier slots. ProgramDone
  // reports failure, so `restored` stays empty.
  EXPECT_EQ(drive.programs.back().second.size(), 4u) << "yet it was attempted for all four";
  EXPECT_EQ(drive.programs.back().second[0].slot.ChannelName, "earlier");
  EXPECT_EQ(drive.messages.back(), "the unit stopped answering");
  EXPECT_FALSE(s.summary().Ok());

  Drive quiet;
  // The very first read goes unanswered, so the session never learns what to program or restore.
  quiet.unit.silentFrom = 0;
  ScanSession never({.channels = Uhf(), .offsets = {0}, .demods = {}, .dwell = kDefaultDwell});
  quiet.Run(never);
  EXPECT_EQ(never.summary().outcome, ScanOutcome::Silent);
  EXPECT_TRUE(quiet.programs.empty()) << "nothing was programmed, nothing to put back";
}

TEST_F(ScanSessionTest, NoDemodulatorToScanWithIsNoSuccess) {
  // With every demodulator in standby, nothing is programmed at all.
  drive.unit.powered = {false, false, false, false};
  ScanSession s({.channels = Uhf(), .offsets = {0}, .demods = {}, .dwell = kDefaultDwell});
  drive.Run(s);
  EXPECT_EQ(s.summary().outcome, ScanOutcome::NoDemodulator);
  EXPECT_TRUE(drive.programs.empty());
}

// The scan's time goals on the fake unit's timing: all of UHF with four demodulators under 45 s,
// and at least 3.5 times faster than with one.
TEST_F(ScanSessionTest, FourDemodulatorsScanUhfMoreThanThreeAndAHalfTimesFaster) {
  // Runs a full UHF scan with the given demodulators on a fresh Drive and returns the elapsed fake
  // time in seconds.
  auto timeWith = [](std::vector<int> demods) {
    Drive d;
    // The transmitter at 530000 kHz is one step above channel 28's centre. The one at 762000 kHz
    // has S/N 6 and still counts as found.
    d.unit.transmitters = {{Steps(482000), 20}, {Steps(530000) + 1, 15}, {Steps(602000), 22},
                           {Steps(690000), 18}, {Steps(762000), 6},      {Steps(834000), 21}};
    ScanSession s({.channels = Uhf(), .offsets = {0}, .demods = demods, .dwell = kDefaultDwell});
    d.Run(s);
    EXPECT_EQ(s.summary().found, 6);
    return d.now / 1000.0;
  };
  const double four = timeWith({1, 2, 3, 4});
  const double one = timeWith({1});
  EXPECT_LT(four, 45.0);
  // The single-demodulator run must take at least 3.5 times as long as the four-demodulator run.
  EXPECT_GE(one / four, 3.5) << one << " s and " << four << " s";
}

}  // namespace
}  // namespace quadctl::scan
