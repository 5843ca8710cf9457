// The controller state every command cycle shares, and the per-panel facts the cycles read.
// One instance lives in the Controller; shells read and write the fields directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/channel_model.h"
#include "config/program_encoder.h"
#include "config/settings.h"

namespace quadctl::link {

// The measuring window's "Measured Parameters" choice (item positions).
enum class MeasuredParameter : int { TsBer = 0, TsTps = 1, Constellation = 2 };

// ExchangeState values.
inline constexpr int kExchangeNone = 0;
inline constexpr int kExchangeQuery = 1;
inline constexpr int kExchangeEnableOn = 10;
inline constexpr int kExchangeLoadData = 11;
inline constexpr int kExchangeEnableOff = 12;
inline constexpr int kExchangeReadData = 20;
inline constexpr int kExchangeTsOff = 400;
inline constexpr int kExchangeSetOutputPrepare = 500;
inline constexpr int kExchangeSetOutputApply = 501;
inline constexpr int kExchangeStoreSent = 600;
inline constexpr int kExchangeStoreAnswered = 601;

// StepCode values of the read and programming cycles.
inline constexpr int kStepNoAnswer = 100;  // Read Data or Enable On not answered
inline constexpr int kStepEnableOnAcked = 101;
inline constexpr int kStepLoadDataSent = 102;
inline constexpr int kStepLoadDataAcked = 103;
inline constexpr int kStepEnableOffSent = 104;
inline constexpr int kStepEnableOffAcked = 105;
inline constexpr int kStepReadDataArrived = 200;

struct ControllerState {
  std::string AppDir;         // working directory at start-up; base of Settings/
  std::string DeviceAddress;  // dotted IPv4 address (or host name) of the unit
  std::uint16_t ControllerPort = kDefaultControllerPortSetting;
  std::uint16_t TsPort = kDefaultTsPortSetting;
  std::int32_t DeviceType = 0;  // from the last NQ-Net reply; > 7401 = Zentap family
  int ExchangeState = kExchangeNone;
  int StepCode = 0;
  int SelectedOutput = 0;  // 0..3
  std::array<std::uint8_t, kProgramDataSize> ProgramData{};
  std::array<std::uint8_t, kProgramDataSize> ReadData{};
  std::uint8_t PresenceMask = 0;  // bit d-1 = demodulator d answered the last read

  // The four demodulator panels (index d-1): mode, Store Settings, power tag, SelectedSlot.
  // Shells keep these in step with the panels' buttons; the report updates power_tag.
  PanelFactsSet panels = [] {
    PanelFactsSet set{};
    for (PanelFacts& p : set) {
      p.programming_mode = false;
      p.store_settings = true;
      p.power_tag = 1;
      p.SelectedSlot = 0;
    }
    return set;
  }();

  // Monitoring mode: "Single" (false) or repetition (true); Timer3's interval (1000 or 3000).
  bool repetitionOn = false;
  int repetitionIntervalMs = 1000;
  // Set while a shell logs the reads: a read that fails (no answer, or not sent) leaves the
  // repetition running, so that the log goes on through an outage instead of ending where it
  // begins.
  bool repetitionOutlastsFailedReads = false;

  // Facts of the measuring window that the cycles read: the demodulator it shows (1..4, 0 =
  // none yet) and its measured parameter.
  int measuringDemod = 0;
  MeasuredParameter measuredParameter = MeasuredParameter::TsBer;

  bool AnyProgrammingMode() const {
    for (const PanelFacts& p : panels) {
      if (p.programming_mode) return true;
    }
    return false;
  }
};

}  // namespace quadctl::link
