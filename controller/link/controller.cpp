// Start-up, monitoring mode, timer dispatch and the reply handler.
#include "link/controller.h"

#include <algorithm>
#include <chrono>

#include "protocol/messages.h"

namespace quadctl::link {

namespace {
// The colour given to each panel's power indicator when the first layout clears it.
constexpr Rgb kPowerIndicatorCleared = Rgb::FromHex(0xE0E0D0);
}  // namespace

Controller::Controller(ConfigRecords& records, const RegionalFormats& formats, TimerService& timers,
                       Link& link, SampleReceiver& receiver, MainView& view)
    : records_(records),
      formats_(formats),
      timers_(timers),
      link_(link),
      receiver_(receiver),
      view_(view),
      monotonicMs_([] {
        // The default clock reads the steady clock in milliseconds, so capture timing does not
        // follow wall-clock changes.
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
      }) {}

PanelFacts& Controller::Panel(int demod) {
  // A demodulator number outside 1..kDemodCount falls back to the first panel instead of indexing
  // past the array; e.g. demod 0 and demod 5 both reach panels[0].
  const int index = (demod >= 1 && demod <= kDemodCount) ? demod - 1 : 0;
  return state_.panels[static_cast<std::size_t>(index)];
}

void Controller::FormOnCreate(const std::string& appDir) {
  state_.AppDir = appDir;
  state_.ProgramData.fill(0);
  state_.ReadData.fill(0);
  state_.ExchangeState = Exchange::None;
  // The first layout is applied when Timer5 fires, and its handler stops the timer so it runs only
  // once.
  timers_.Start(TimerId::Timer5, kFirstLayoutMs);
  for (ConfigRecord& record : records_) record.slots[0].ChannelName = kLastReadChannelName;
}

void Controller::ApplySettings(const Settings& settings) {
  state_.DeviceAddress = settings.address.DeviceAddress;
  state_.ControllerPort = settings.ControllerPort;
  state_.TsPort = settings.TsPort;
}

void Controller::Oncreat_Timer5() {
  timers_.Stop(TimerId::Timer5);
  view_.ApplyFirstLayout();
  for (int d = 1; d <= kDemodCount; ++d) {
    // Each panel gets a report in which only the power indicator is set, which clears that
    // indicator's caption and colour.
    PanelReport report;
    report.powerIndicator.caption = kClearedCaption;
    report.powerIndicator.colour = kPowerIndicatorCleared;
    view_.ShowPanelReport(d, report);
  }
}

// Turning repetition on starts Timer3 with the stored interval, and each tick measures once.
// Turning it off stops the timer before the monitoring display is switched back.
void Controller::Single_Continous(bool repetitionSelected) {
  state_.repetitionOn = repetitionSelected;
  if (repetitionSelected) {
    ShowMonitoring(true);
    timers_.Start(TimerId::Timer3, state_.repetitionIntervalMs);
  } else {
    timers_.Stop(TimerId::Timer3);
    ShowMonitoring(false);
  }
}

void Controller::SelectSingle() {
  if (state_.repetitionOn) Single_Continous(false);
}

void Controller::SetRepetitionInterval(int intervalMs) {
  state_.repetitionIntervalMs = intervalMs;
  // A new interval restarts Timer3 only if it is already running; otherwise it is only stored for
  // the next time repetition is switched on.
  if (timers_.IsActive(TimerId::Timer3)) timers_.Start(TimerId::Timer3, intervalMs);
}

void Controller::StartActivityIndicator(Indicators which) {
  ShowActivity(which, kActivityActive);
  // Timer4's handler stops the timer and sets both indicators back to idle once it fires.
  timers_.Start(TimerId::Timer4, kIndicatorMs);
}

void Controller::T4_jelzo_Timerjelez() {
  timers_.Stop(TimerId::Timer4);
  ShowActivity(Indicators::Both, kActivityIdle);
}

void Controller::T3_olvaso_Timerjelez() {
  StartActivityIndicator(Indicators::Both);
  MeasureOnce();
}

void Controller::MeasureOnce() {
  if (capture_.running()) return;  // a tick or Read while a capture runs starts nothing
  if (state_.measuredParameter == MeasuredParameter::Constellation) {
    CaptureConstellation(kCaptureRequestBytes);
  } else {
    ReadCommand();
  }
}

void Controller::OnTimer(TimerId id) {
  const auto index = static_cast<std::size_t>(id);
  // The owner recorded in timerOwner_ for this timer becomes acting_ before dispatch; ids beyond
  // the table leave acting_ as it was.
  if (index < timerOwner_.size()) acting_ = timerOwner_[index];
  switch (id) {
    case TimerId::Timer1:
      Timer1_csenget();
      break;
    case TimerId::Timer2:
      Write_T2_Csenget();
      break;
    case TimerId::Timer3:
      T3_olvaso_Timerjelez();
      break;
    case TimerId::Timer4:
      T4_jelzo_Timerjelez();
      break;
    case TimerId::Timer5:
      Oncreat_Timer5();
      break;
    case TimerId::Timer6:
      T6_Resetora_csenget();
      break;
    case TimerId::Timer7:
      T7_reset_Timer_jelez();
      break;
    case TimerId::CaptureTick:
      CaptureTick();
      break;
    default:
      break;
  }
}

void Controller::OnDatagram(std::span<const std::uint8_t> datagram) {
  // A closed socket sees nothing; the shell may still hold a datagram read just before closing.
  if (!socketActive_) return;
  // What a datagram means depends on the exchange state. For query and read-data replies, only
  // what exchange_ accepts as an answer is stored, with its kept length. The short-reply states
  // store a fixed length, and the acknowledgement states only advance StepCode.
  switch (state_.ExchangeState) {
    case Exchange::Query:
      if (exchange_.Offer(datagram, NowUs()) == Arrival::Answer) {
        reply_.Store(datagram, exchange_.KeptLength());
      }
      break;
    case Exchange::TsOff:
    case Exchange::SetOutputPrepare:
    case Exchange::SetOutputApply:
      reply_.Store(datagram, kShortReplyLength);
      break;
    case Exchange::StoreSent:
      // Only a stored reply moves the state to StoreAnswered; a datagram that Store refuses leaves
      // the state at StoreSent.
      if (reply_.Store(datagram, kShortReplyLength)) {
        state_.ExchangeState = Exchange::StoreAnswered;
      }
      break;
    case Exchange::ReadData:
      if (exchange_.Offer(datagram, NowUs()) == Arrival::Answer) {
        state_.StepCode = Step::ReadDataArrived;
        reply_.Store(datagram, exchange_.KeptLength());
      }
      break;
    case Exchange::EnableOn:
      state_.StepCode = Step::EnableOnAcked;
      break;
    case Exchange::LoadData:
      state_.StepCode = Step::LoadDataAcked;
      // The load acknowledgement also arms Timer2, so Timer2's handler runs kProgrammingStepMs
      // later.
      timers_.Start(TimerId::Timer2, kProgrammingStepMs);
      break;
    case Exchange::EnableOff:
      state_.StepCode = Step::EnableOffAcked;
      break;
    default:
      break;
  }
}

bool Controller::ActivateAndSend(std::span<const std::uint8_t> message) {
  // A failed activation returns before socketActive_ is set, so OnDatagram keeps ignoring
  // datagrams. A failed send leaves the socket active until Deactivate.
  if (!link_.Activate(state_.ControllerPort)) return false;
  socketActive_ = true;
  return link_.Send(message, state_.DeviceAddress, state_.ControllerPort);
}

void Controller::Deactivate() {
  link_.Deactivate();
  socketActive_ = false;
  exchange_.Close();  // nothing more can reach it
}

void Controller::Finish(const Outcome& outcome) {
  // Listeners are told first. For a programming cycle, each requested panel then leaves
  // programming mode, and std::exchange empties the request list.
  for (const auto& listener : listeners_) listener(outcome);
  if (outcome.cycle == CycleKind::Programming) {
    for (int demod : std::exchange(requestedProgramming_, {}))
      Panel(demod).programming_mode = false;
  }
}

void Controller::ProgramSlots(std::span<const SlotRequest> requests, OtherPanels others) {
  // A copy of all panel facts is taken before the requests overwrite them, so the panels can be
  // restored afterwards unless others is AsSet.
  const PanelFactsSet before = state_.panels;
  if (others == OtherPanels::LeftOut) {
    for (PanelFacts& p : state_.panels) p.programming_mode = false;
  }
  requestedProgramming_.clear();
  for (const SlotRequest& r : requests) {
    // demod is 1-based, so demod 2 with slot 5 edits records_[1].slots[5]. The slot content is
    // replaced only when the request carries one.
    ChannelSlot& slot =
        records_[static_cast<std::size_t>(r.demod - 1)].slots[static_cast<std::size_t>(r.slot)];
    if (r.content) slot = *r.content;
    PanelFacts& facts = Panel(r.demod);
    facts.programming_mode = true;
    facts.SelectedSlot = r.slot;
    facts.store_settings = r.store;
    facts.power_tag = r.standby ? 0 : 1;
    slot.PowerOn = r.standby ? 0 : 1;
    requestedProgramming_.push_back(r.demod);
  }
  Read_Programming_Gomb();
  if (others == OtherPanels::AsSet) return;
  // The program data is encoded by now; the panels show again what they showed before.
  for (std::size_t i = 0; i < state_.panels.size(); ++i) {
    const bool requested = std::find(requestedProgramming_.begin(), requestedProgramming_.end(),
                                     static_cast<int>(i) + 1) != requestedProgramming_.end();
    // A requested panel keeps the programming flag it has after Read_Programming_Gomb, and any
    // other panel gets its old flag back. Every other fact returns to its earlier value.
    const bool programming =
        requested ? state_.panels[i].programming_mode : before[i].programming_mode;
    state_.panels[i] = before[i];
    state_.panels[i].programming_mode = programming;
  }
}

void Controller::StopRepetitionAfterFailure() {
  // If repetition is already off, SelectSingle does nothing, and Timer3 is still stopped directly
  // here.
  SelectSingle();
  timers_.Stop(TimerId::Timer3);
}

}  // namespace quadctl::link
