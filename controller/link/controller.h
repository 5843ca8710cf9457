// The controller core: the controller state and every exchange cycle with the unit, driven by
// button handlers, timer ticks and arriving datagrams. Plain C++; it talks to the outside only
// through TimerService, Link, SampleReceiver, MainView and MeasuringFeed, so a window, the
// command-line front end and tests drive the same code. Everything runs on one thread (the
// user-interface thread).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "common/regional_formats.h"
#include "config/channel_model.h"
#include "config/settings.h"
#include "link/capture_exchange.h"
#include "link/capture_limits.h"
#include "link/controller_state.h"
#include "link/link.h"
#include "link/outcome.h"
#include "link/reply_store.h"
#include "link/status_texts.h"
#include "link/timer_service.h"
#include "link/unit_exchange.h"
#include "link/view.h"

namespace quadctl {
struct DemodStatus;
}  // namespace quadctl

namespace quadctl::link {

// Timer intervals (ms). Timer1 after a Query and Timer2 after a Read Data are the held exchange's
// reply ticks.
inline constexpr int kQueryTickMs =
    static_cast<int>(NoAnswerTimeoutUs(Pacing::Held, UnitCommand::Query) / 1000);
inline constexpr int kSetOutputTickMs = 100;
inline constexpr int kTsOffTickMs = 300;
inline constexpr int kStoreTickMs = 300;
inline constexpr int kReadTickMs =
    static_cast<int>(NoAnswerTimeoutUs(Pacing::Held, UnitCommand::ReadData) / 1000);
inline constexpr int kProgrammingStepMs = 50;
inline constexpr int kLoadDataWaitMs = 1000;
inline constexpr int kIndicatorMs = 500;
inline constexpr int kFirstLayoutMs = 500;
inline constexpr int kResetSendDelayMs = 1000;
inline constexpr int kResetWaitMs = 6500;
// A capture polls the receive library this often, so the event loop runs between the polls.
inline constexpr int kCapturePollMs = 5;

class Controller {
 public:
  // `records` are the four ConfigRecords (owned by the shell's settings model); `formats` are the
  // regional formats of the report texts. All references must outlive the controller.
  Controller(ConfigRecords& records, const RegionalFormats& formats, TimerService& timers,
             Link& link, SampleReceiver& receiver, MainView& view);

  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // ---- state -------------------------------------------------------------------------------
  ControllerState& state() { return state_; }
  const ControllerState& state() const { return state_; }
  ConfigRecords& records() { return records_; }
  // Facts of panel d (1..4): programming_mode, store_settings, power_tag, SelectedSlot.
  PanelFacts& Panel(int demod);
  const ReplyStore& reply() const { return reply_; }
  // Bytes of the last constellation capture (CaptureBuffer up to CaptureLength).
  std::span<const std::uint8_t> captureBytes() const { return capture_.bytes(); }

  // Every cycle's outcome reaches each listener once, when the cycle ends, in the order the
  // listeners were added.
  void AddOutcomeListener(std::function<void(const Outcome&)> listener) {
    listeners_.push_back(std::move(listener));
  }

  // The measuring window's logic the cycles feed (null: nothing shows the measuring window).
  void setMeasuringFeed(MeasuringFeed* feed) { feed_ = feed; }

  // Monotonic milliseconds the capture measures its waits with (a steady clock unless a test
  // pins it).
  void setMonotonicClock(std::function<long long()> nowMs) { monotonicMs_ = std::move(nowMs); }

  // Local date and time that stamps ProgramData (LocalNow unless a test pins it).
  void setClock(std::function<LocalDateTime()> now) { clock_ = std::move(now); }

  // ---- start-up ----------------------------------------------------------------------------
  // Steps of the main window's creation that are not layout: AppDir, the two 1000-byte buffers,
  // ExchangeState 0, slot 0 named "Data from last read cycle" on every demodulator, Timer5.
  // Load the settings file first and copy it in with ApplySettings.
  void FormOnCreate(const std::string& appDir);
  // DeviceAddress and the two ports from a loaded settings model (records are shared already).
  void ApplySettings(const Settings& settings);
  // Timer5, 500 ms after creation: blanks the four power indicators. The window applies its
  // panel layouts in the same tick, before calling this.
  void Oncreat_Timer5();

  // ---- buttons and radio buttons -------------------------------------------------------------
  void Query_Gomb();             // "Query"
  void Read_Programming_Gomb();  // "Read Settings from Device" / "Load Program to Device"
  void ReadCommand();            // the read command alone (measuring window's Read button)
  void StartProgramming();       // the programming handshake with the current ProgramData
  // A click on "Repetition Time 1 sec" (true) or "Single" (false) of either window.
  void Single_Continous(bool repetitionSelected);
  // Selects "Single" and, if repetition was on, runs the Single branch.
  void SelectSingle();
  // Timer3's interval (1000 or 3000 ms); a running repetition restarts with it.
  void SetRepetitionInterval(int intervalMs);
  void Reset_Gomb();  // "Reset"
  void TSoff_gomb();  // "Do not send TS"
  // Out 1..4: `downButton` is the number (1..4) of the Out button now down.
  void Output_Selector(int downButton);
  // Set Output for index 0..3 (also used when the measuring window opens).
  void SetOutput(int outputIndex);
  void Store_Selector_Gomb();  // "Store"

  // ---- requests of programs without the window's panels ----------------------------------------
  // Programs one slot of each named demodulator, as "Load Program to Device" does with these
  // panels in Programming Mode; the other panels take part as they are set. The named panels are
  // back in Read Only once the cycle's outcome has been handed over, so a later read reports them
  // again.
  void ProgramSlots(std::span<const SlotRequest> requests, OtherPanels others = OtherPanels::AsSet);
  // The constellation capture of demodulator D (1..4), as CaptureConstellation does for the
  // measuring window's demodulator; what the measuring window shows is left as it is.
  void CaptureDemod(int demod, std::size_t requestedBytes = kCaptureRequestBytes);

  // ---- measuring window hooks ----------------------------------------------------------------
  // Lights the activity indicator(s) and starts Timer4, which turns both back to idle.
  void StartActivityIndicator(Indicators which);
  // One measurement: the constellation capture when the measured parameter is "Constellation",
  // otherwise the read command.
  void MeasureOnce();
  // The constellation capture: asks the unit to stream samples to TsPort, collects
  // `requestedBytes` through the receive library on CaptureTick polls, asks it to stop, decodes
  // and shows the points. Returns at once; does nothing while a capture runs.
  void CaptureConstellation(std::size_t requestedBytes = kCaptureRequestBytes);
  bool captureRunning() const { return capture_.running(); }
  // Ends a running capture at once: reception stopped, the stop message sent, what was gathered
  // shown, the outcome (Superseded) handed over.
  void CancelCapture();

  // ---- timers and socket ---------------------------------------------------------------------
  void OnTimer(TimerId id);
  void Timer1_csenget();
  void Write_T2_Csenget();
  void T3_olvaso_Timerjelez();
  void T4_jelzo_Timerjelez();
  void T6_Resetora_csenget();
  void T7_reset_Timer_jelez();
  void CaptureTick();
  // Vezerlo_Socket_Onread: one datagram that reached the controller socket.
  void OnDatagram(std::span<const std::uint8_t> datagram);

 private:
  bool ActivateAndSend(std::span<const std::uint8_t> message);
  void Deactivate();
  std::int64_t NowUs() const { return monotonicMs_() * 1000; }
  void StopRepetitionAfterFailure();
  void BeginShortExchange(CycleKind cycle, Exchange exchange, const char* nameLabel);
  void EvaluateShortReply();
  void EvaluateReadData();
  void HandOverToDecoding(const ReadReply& reply);
  void ShowMeasuringPart(const DemodStatus& status);
  void ProgrammingStep(Step step);
  void EndProgrammingWithSendFailure();
  void NoteCommandSent(const char* command);
  void ContinueSetOutput();
  void FinishSetOutput();
  void ShowIdentity(Identification id);
  std::string LookupName(std::int32_t deviceType) const;
  // Ends a cycle: hands `outcome` to every listener.
  void Finish(const Outcome& outcome);

  // ---- cycle bookkeeping (cycle_outcome.cpp) --------------------------------------------------
  // A command starts a cycle; a cycle still pending ends Superseded (a running capture stops).
  void BeginCycle(CycleKind cycle);
  // The pending cycle's outcome when the code now running acts for it, else null (a leftover tick
  // of a superseded cycle).
  Outcome* Current();
  // Ends the pending cycle if the code now running acts for it; a failed send earlier in the cycle
  // turns Ok, NoAnswer or NoSamples into CommunicationError.
  void End(OutcomeKind kind);
  void MarkSendFailed();
  // Starts a timer whose ticks act for the cycle now running.
  void Arm(TimerId id, int intervalMs);
  void Status(const std::string& text);          // Label49, recorded in the outcome
  void CaptureComment(const std::string& text);  // Label1 during a capture, recorded
  void ShowActivity(Indicators which, Rgb colour);
  void ShowMonitoring(bool repetitionOn);

  // ---- capture steps (capture.cpp) -------------------------------------------------------------
  void StartReception();
  bool PollReception();                      // true when the reception is over
  CaptureExchange::Time CaptureNow() const;  // the monotonic clock, as the exchange counts
  void FinishCapture(bool cancelled);

  ConfigRecords& records_;
  const RegionalFormats& formats_;
  TimerService& timers_;
  Link& link_;
  SampleReceiver& receiver_;
  MainView& view_;
  MeasuringFeed* feed_ = nullptr;
  ControllerState state_;
  ReplyStore reply_;
  CaptureExchange capture_;  // the start and stop messages, the kept bytes, the end rules
  // The Query or Read Data under way, held: its answer is kept in reply_ until Timer1 or Timer2.
  UnitExchange exchange_{Pacing::Held};
  bool socketActive_ = false;
  std::function<LocalDateTime()> clock_ = LocalNow;
  std::vector<std::function<void(const Outcome&)>> listeners_;
  std::function<long long()> monotonicMs_;

  struct PendingCycle {
    Outcome outcome;
    std::uint64_t id = 0;
    bool sendFailed = false;
  };
  std::optional<PendingCycle> pending_;
  std::vector<int> requestedProgramming_;  // panels ProgramSlots put in Programming Mode
  std::uint64_t lastCycleId_ = 0;
  std::uint64_t acting_ = 0;  // the cycle the running handler acts for
  std::array<std::uint64_t, kTimerCount + 1> timerOwner_{};

  struct CaptureRun {
    std::uint64_t cycle = 0;
    bool receiverMissing = false;
    bool failed = false;
  };
  CaptureRun captureRun_;
};

}  // namespace quadctl::link
