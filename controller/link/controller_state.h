// The controller state every command cycle shares, and the per-panel facts the cycles read.
// One instance lives in the Controller; shells read and write the fields directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/channel_model.h"
#include "config/program_encoder.h"
#include "config/settings.h"

namespace quadctl::link {

// The measuring window's "Measured Parameters" choice (item positions).
enum class MeasuredParameter : int { TsBer = 0, TsTps = 1, Constellation = 2 };

// ExchangeState: the exchange under way, which decides what an incoming datagram answers.
enum class Exchange : int {
  None = 0,
  Query = 1,
  EnableOn = 10,
  LoadData = 11,
  EnableOff = 12,
  ReadData = 20,
  TsOff = 400,
  SetOutputPrepare = 500,
  SetOutputApply = 501,
  StoreSent = 600,
  StoreAnswered = 601,
};

// StepCode: where the read or programming cycle stands when Timer2 next ticks.
enum class Step : int {
  None = 0,
  NoAnswer = 100,  // Read Data or Enable On not answered
  EnableOnAcked = 101,
  LoadDataSent = 102,
  LoadDataAcked = 103,
  EnableOffSent = 104,
  EnableOffAcked = 105,
  ReadDataArrived = 200,
};

// One demodulator's part of a programming request: the slot to send (1..10), whether the unit
// stores it, and whether the demodulator goes to standby.
struct SlotRequest {
  int demod = 0;
  int slot = 0;
  bool store = true;
  bool standby = false;
  // Written into the slot before it is programmed (a channel that is in no slot yet).
  std::optional<ChannelSlot> content;
};

// How a ProgramSlots request treats the panels it does not name.
enum class OtherPanels {
  AsSet,   // they take part as they are set, Programming Mode included
  LeftOut  // only the named demodulators take part, and every panel's facts are as before once
           // the program data is encoded (the named ones stay in Programming Mode until the
           // outcome, as with AsSet)
};

struct ControllerState {
  std::string AppDir;         // working directory at start-up; base of Settings/
  std::string DeviceAddress;  // dotted IPv4 address (or host name) of the unit
  std::uint16_t ControllerPort = kDefaultControllerPortSetting;
  std::uint16_t TsPort = kDefaultTsPortSetting;
  std::int32_t DeviceType = 0;  // from the last NQ-Net reply; > 7401 = Zentap family
  Exchange ExchangeState = Exchange::None;
  Step StepCode = Step::None;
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
