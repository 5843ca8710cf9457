// What a demodulator panel edits, without its widgets: the selected slot of the panel's
// ConfigRecord, the facts the controller core reads, and how the panel's controls change the
// slot. The panel widget shows what this holds and hands its controls' input to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/channel_model.h"
#include "config/program_encoder.h"

namespace quadctl {

// The ten boxes of a panel, frequency box first, in the order the read report fills them (the
// panel widget and the read report both index their boxes by it).
enum class PanelBox : int {
  kFrequency = 0,
  kBandwidth,
  kFft,
  kGuard,
  kModulation,
  kSpectrum,
  kHierarchy,
  kOutput,
  kHpRate,
  kLpRate,
};
inline constexpr int kPanelBoxCount = 10;

// The setting boxes as the panel shows them (an item index, -1 when none is selected) and its
// two tick boxes.
struct ShownSettings {
  int Bandwidth = -1;
  int FftMode = -1;
  int GuardInterval = -1;
  int Constellation = -1;
  int Hierarchy = -1;
  int Spectrum = -1;
  int OutputStream = -1;
  int HpCodeRate = -1;
  int LpCodeRate = -1;
  bool PulseKiller = false;
  bool UseTps = false;
};

class PanelModel {
 public:
  // loadingPanel is the one flag that all four panels share; either pointer may be null.
  PanelModel(ConfigRecord* record, bool* loadingPanel) : record_(record), loading_(loadingPanel) {}

  void SetRecord(ConfigRecord* record) { record_ = record; }
  // The copy of the facts that the core reads; written by PublishFacts only.
  void BindFacts(PanelFacts* facts);
  void PublishFacts();
  const PanelFacts& Facts() const { return facts_; }
  void SetProgrammingMode(bool on) { facts_.programming_mode = on; }
  void SetStoreSettings(bool on) { facts_.store_settings = on; }
  void SetPowerTag(int tag) { facts_.power_tag = tag; }

  int SelectedSlot() const { return facts_.SelectedSlot; }
  // A slot outside 0..9 selects slot 0.
  void SelectSlot(int slot);
  // A pick from the frequency list; false (and nothing selected) for an index past the list.
  bool PickSlot(int index);
  // The selected slot; null without a record.
  ChannelSlot* Slot();

  // While a slot is being shown, the boxes it fills must not be taken for the operator's edits.
  void BeginShowing();
  void EndShowing();
  // Stores what the boxes show into the slot, unless a slot is being shown or the panel is in
  // Read Only (it then shows what the unit reported); a box without a selection keeps the
  // stored code. False when nothing was stored.
  bool StoreShown(const ShownSettings& shown);

  // The tuning stepper's upper end for the slot: two steps past one 10 MHz span.
  int TuningMaximum();
  // The steppers' positions as they stand before their carry.
  void StoreStepperPositions(int coarse, int tuning);
  // The next raster for the slot; its label text, empty without a slot.
  std::string StepRaster();
  // Enter in the identifier field: the typed name (Windows-1252), cut to what a slot keeps.
  void StoreChannelName(std::string_view name);
  void StorePower(bool on);
  // The frequency list, one text per slot; a slot with a raster divisor of 0 is given 60.
  std::vector<std::string> FrequencyItems();

 private:
  ConfigRecord* record_;
  bool* loading_;
  PanelFacts* bound_ = nullptr;
  PanelFacts facts_;
};

}  // namespace quadctl
