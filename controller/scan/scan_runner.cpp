#include "scan/scan_runner.h"

#include <utility>

namespace quadctl::scan {

ScanRunner::ScanRunner(link::Controller& controller, ScanSession& session)
    : controller_(controller), session_(session), self_(std::make_shared<ScanRunner*>(this)) {
  for (int d = 1; d <= kDemodCount; ++d) {
    programmingModeAtStart_[static_cast<std::size_t>(d - 1)] =
        controller_.Panel(d).programming_mode;
  }
  std::weak_ptr<ScanRunner*> weak = self_;
  controller_.AddOutcomeListener([weak](const link::Outcome& outcome) {
    if (const std::shared_ptr<ScanRunner*> runner = weak.lock()) (*runner)->OnOutcome(outcome);
  });
}

ScanRunner::~ScanRunner() = default;

// Outcomes arrive while the controller is still inside its cycle's handler; starting the next
// cycle from here would run into what that handler does after it, so they wait for the Tick.
void ScanRunner::OnOutcome(const link::Outcome& outcome) {
  const bool ours =
      (awaiting_ == Awaiting::Read && outcome.cycle == link::CycleKind::Read) ||
      (awaiting_ == Awaiting::Program && outcome.cycle == link::CycleKind::Programming);
  if (ours && !ended_) ended_ = outcome;
}

bool ScanRunner::Tick(ScanTime now) {
  if (ended_) {
    const link::Outcome outcome = *std::exchange(ended_, std::nullopt);
    const Awaiting was = std::exchange(awaiting_, Awaiting::None);
    if (was == Awaiting::Read) {
      session_.ReadDone(now, outcome.Ok() && outcome.read ? &*outcome.read : nullptr);
    } else {
      session_.ProgramDone(now, outcome.Ok());
    }
  }
  if (awaiting_ != Awaiting::None) return true;
  const ScanAction action = session_.Next(now);
  switch (action.kind) {
    case ActionKind::Read:
      awaiting_ = Awaiting::Read;
      controller_.ReadCommand();
      return true;
    case ActionKind::Program:
      awaiting_ = Awaiting::Program;
      StartProgramming(action.program);
      return true;
    case ActionKind::Finished:
      if (!std::exchange(panelsPutBack_, true)) {
        for (int d = 1; d <= kDemodCount; ++d) {
          controller_.Panel(d).programming_mode =
              programmingModeAtStart_[static_cast<std::size_t>(d - 1)];
        }
      }
      return false;
    default:
      return true;
  }
}

// The demodulators of the step take the scan slot in Programming Mode; every other panel is left
// out of this cycle (its block goes without the Programming Mode bits, so the unit keeps it).
void ScanRunner::StartProgramming(const std::vector<ProgramRequest>& requests) {
  std::vector<link::SlotRequest> slots;
  for (const ProgramRequest& r : requests) {
    slots.push_back({.demod = r.demod,
                     .slot = kScanSlot,
                     .store = false,
                     .standby = r.standby,
                     .content = r.slot});
  }
  controller_.ProgramSlots(slots, link::OtherPanels::LeftOut);
}

}  // namespace quadctl::scan
