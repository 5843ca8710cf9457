// What a scan records: one result per channel tried, and how the scan as a whole ended. Texts,
// JSON, CSV and channel files are made from these at the edges (scan_export.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scan/band_plan.h"
#include "status/demod_status.h"

namespace quadctl::scan {

// How far a demodulator got towards a decoded signal, in the order the recoveries build on each
// other: frequency, then time, then the TPS decoder, then good demodulation.
enum class LockStage { None = 0, Frequency, Time, Tps, Demodulation };
inline constexpr std::array<std::string_view, 5> kLockStageNames = {"none", "frequency", "time",
                                                                    "tps", "demodulation"};

// The furthest stage the lock flags show: each stage counts only with the ones before it.
LockStage StageOfFlags(std::uint8_t lockFlags);
std::string_view LockStageName(LockStage stage);
// Locked (frequency and time recovered) with the TPS decoded: a multiplex is found.
bool Found(std::uint8_t lockFlags);

// The received TPS codes of a found multiplex (the names are in protocol/tps_codes.h).
struct ScanTps {
  int constellation = 0;
  int codeRateHp = 0;
  int codeRateLp = 0;
  int guardInterval = 0;
  int transmissionMode = 0;  // 0 2k, 1 8k
};

struct ChannelResult {
  ScanChannel channel;
  int demod = 0;  // 1..4
  bool found = false;
  LockStage lockStage = LockStage::None;
  int offsetSteps = 0;          // the offset programmed when it locked (or the last one tried)
  double frequencyErrorHz = 0;  // measured by the unit (0 without a lock)
  double snrDb = 0;
  double berViterbi = 0;
  double berReedSolomon = 0;  // the Reed-Solomon count as a ratio, as the window shows it
  double digitalGainDb = 0;
  double timeErrorPpm = 0;
  std::optional<ScanTps> tps;  // found ones
  double seconds = 0;          // from its first programming to its end

  // The multiplex's offset from the nominal centre: the programmed offset plus the frequency
  // error the unit measures.
  double OffsetKhz() const;
  // The multiplex's centre rounded to the raster.
  int CentreSteps() const;
};

// NoDemodulator: none of the demodulators asked for was present and powered, nothing was tried.
enum class ScanOutcome { Completed, Stopped, Silent, NoDemodulator };
inline constexpr std::array<std::string_view, 4> kScanOutcomeNames = {
    "completed", "stopped", "unit_silent", "no_demodulator"};
std::string_view ScanOutcomeName(ScanOutcome outcome);

struct ScanSummary {
  ScanOutcome outcome = ScanOutcome::Completed;
  int tried = 0;
  int found = 0;
  double seconds = 0;
  std::vector<int> restored;  // demodulators programmed back, in order
  bool Ok() const { return outcome == ScanOutcome::Completed; }
};

// The Reed-Solomon count of a status block as a ratio of the bits it counts over.
double ReedSolomonRatio(std::uint32_t count);

}  // namespace quadctl::scan
