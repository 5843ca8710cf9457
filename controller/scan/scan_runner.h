// A ScanSession driven over the controller core: its reads and programming cycles run as the
// controller's own cycles (Read Data; Enable On, Load Data, Enable Off), and their outcomes go
// back to the session. The shell calls Tick often (every 10 to 20 ms from a timer); Tick and the
// outcome listener only note and start things, so neither ever waits.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "link/controller.h"
#include "scan/scan_session.h"

namespace quadctl::scan {

// The slot each programming step and the restore use: slot 0, which every read overwrites with
// what the unit reports anyway, so the operator's slots 1 to 9 stay as they are.
inline constexpr int kScanSlot = 0;

class ScanRunner {
 public:
  // Both must outlive the runner. The runner listens to the controller's outcomes while it lives.
  ScanRunner(link::Controller& controller, ScanSession& session);
  ~ScanRunner();
  ScanRunner(const ScanRunner&) = delete;
  ScanRunner& operator=(const ScanRunner&) = delete;

  // Hands an ended cycle to the session and starts what it asks for next. False once the scan
  // has finished.
  bool Tick(ScanTime now);
  // Stop: the exchange that is out ends, then the restore goes out at a later Tick.
  void Stop() { session_.Stop(); }
  bool finished() const { return session_.finished(); }

 private:
  enum class Awaiting { None, Read, Program };

  void OnOutcome(const link::Outcome& outcome);
  void StartProgramming(const std::vector<ProgramRequest>& requests);

  link::Controller& controller_;
  ScanSession& session_;
  // The panels' Programming Mode when the scan began: the programming cycles leave the panels
  // they program in Read Only, so the end puts the operator's choice back.
  std::array<bool, kDemodCount> programmingModeAtStart_{};
  bool panelsPutBack_ = false;
  Awaiting awaiting_ = Awaiting::None;
  std::optional<link::Outcome> ended_;
  // The listener holds this weakly: after the runner is gone, outcomes reach nothing.
  std::shared_ptr<ScanRunner*> self_;
};

}  // namespace quadctl::scan
