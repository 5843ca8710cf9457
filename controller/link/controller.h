// The controller core: the controller state and every exchange cycle with the unit, driven by
// button handlers, timer ticks and arriving datagrams. Plain C++; it talks to the outside only
// through TimerService, Link, SampleReceiver and View, so a window, the command-line front end and
// tests drive the same code. Everything runs on one thread (the user-interface thread).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "config/channel_model.h"
#include "common/date_time.h"
#include "common/regional_formats.h"
#include "config/settings.h"
#include "link/controller_state.h"
#include "link/link.h"
#include "link/outcome.h"
#include "link/reply_store.h"
#include "link/timer_service.h"
#include "link/view.h"

namespace quadctl {
struct DemodStatus;
}  // namespace quadctl

namespace quadctl::link {

// Status line texts shared by several cycles.
inline constexpr const char* kCommunicationError =
    "Communication Error !     Check IP Address and cable !";  // five blanks
inline constexpr const char* kCaptureCommunicationError =
    "Communication Error !    Check IP Address and cable !";  // four blanks
inline constexpr const char* kDeviceNotFound = "Device not found !";
inline constexpr const char* kDeviceNotFoud = "Device not foud !";
inline constexpr const char* kUnknownMessage = "Unknown Message !";

inline constexpr std::size_t kCaptureRequestBytes = 32768;
inline constexpr std::size_t kCaptureBufferCapacity = 2000000;

// Timer intervals (ms).
inline constexpr int kQueryTickMs = 100;
inline constexpr int kSetOutputTickMs = 100;
inline constexpr int kTsOffTickMs = 300;
inline constexpr int kStoreTickMs = 300;
inline constexpr int kReadTickMs = 500;
inline constexpr int kProgrammingStepMs = 50;
inline constexpr int kLoadDataWaitMs = 1000;
inline constexpr int kIndicatorMs = 500;
inline constexpr int kFirstLayoutMs = 500;
inline constexpr int kResetSendDelayMs = 1000;
inline constexpr int kResetWaitMs = 6500;

class Controller {
 public:
  // `records` are the four ConfigRecords (owned by the shell's settings model); `formats` are the
  // regional formats of the report texts. All references must outlive the controller.
  Controller(ConfigRecords& records, const RegionalFormats& formats, TimerService& timers,
             Link& link, SampleReceiver& receiver, View& view);

  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // ---- state -------------------------------------------------------------------------------
  ControllerState& state() { return state_; }
  const ControllerState& state() const { return state_; }
  ConfigRecords& records() { return records_; }
  // Facts of panel d (1..4): programming_mode, store_settings, power_tag, SelectedSlot.
  PanelFacts& panel(int demod);
  const ReplyStore& reply() const { return reply_; }
  // Bytes of the last constellation capture (CaptureBuffer up to CaptureLength).
  std::span<const std::uint8_t> captureBytes() const { return capture_; }

  // Every cycle's outcome reaches each listener once, when the cycle ends, in the order the
  // listeners were added.
  void addOutcomeListener(std::function<void(const Outcome&)> listener) {
    listeners_.push_back(std::move(listener));
  }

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

  // ---- measuring window hooks ----------------------------------------------------------------
  // Lights the activity indicator(s) and starts Timer4, which turns both back to idle.
  void StartActivityIndicator(Indicators which);
  // One measurement: the constellation capture when the measured parameter is "Constellation",
  // otherwise the read command.
  void MeasureOnce();
  // The constellation capture: asks the unit to stream samples to TsPort,
  // collects `requestedBytes` through the receive library, asks it to stop, decodes and shows
  // the points. Blocks for at most about three seconds.
  void CaptureConstellation(std::size_t requestedBytes = kCaptureRequestBytes);

  // ---- timers and socket ---------------------------------------------------------------------
  void onTimer(TimerId id);
  void Timer1_csenget();
  void Write_T2_Csenget();
  void T3_olvaso_Timerjelez();
  void T4_jelzo_Timerjelez();
  void T6_Resetora_csenget();
  void T7_reset_Timer_jelez();
  // Vezerlo_Socket_Onread: one datagram that reached the controller socket.
  void onDatagram(std::span<const std::uint8_t> datagram);

 private:
  bool ActivateAndSend(std::span<const std::uint8_t> message);
  void Deactivate();
  void StopRepetitionAfterFailure();
  void BeginShortExchange(int exchangeState, const char* nameLabel);
  void EvaluateShortReply();
  void EvaluateReadData();
  void HandOverToDecoding();
  void ShowMeasuringPart(const DemodStatus& status);
  void ProgrammingStep(int stepCode);
  void EndProgrammingWithSendFailure();
  void ContinueSetOutput();
  void FinishSetOutput();
  void ShowIdentity(std::int32_t deviceType, const std::string& versionText);
  std::string LookupName(std::int32_t deviceType) const;
  // Ends a cycle: hands `outcome` to every listener.
  void Finish(const Outcome& outcome);

  ConfigRecords& records_;
  const RegionalFormats& formats_;
  TimerService& timers_;
  Link& link_;
  SampleReceiver& receiver_;
  View& view_;
  ControllerState state_;
  ReplyStore reply_;
  std::vector<std::uint8_t> capture_;
  bool socketActive_ = false;
  std::function<LocalDateTime()> clock_ = LocalNow;
  std::vector<std::function<void(const Outcome&)>> listeners_;
};

}  // namespace quadctl::link
