/*
 * Holds one panel's facts in facts_ and copies them into the bound PanelFacts through
 * PublishFacts, which SelectSlot and BindFacts call. The header's setters change facts_ alone, so
 * the core sees them only at the next publish. Every edit goes to the selected slot of the record
 * through Slot(), and each store does nothing without a record. StoreShown also refuses while the
 * shared loading flag is set or outside programming mode, so boxes filled from a slot are not
 * written back as edits.
 */
#include "panel_model.h"

namespace quadctl {

namespace {

// A box showing -1 (nothing selected) keeps the stored code: shown 2 stores 2, while shown -1 with
// a current 4 keeps 4.
int StoredCode(int shown, int current) {
  return shown >= 0 ? shown : current;
}

}  // namespace

void PanelModel::BindFacts(PanelFacts* facts) {
  bound_ = facts;
  // Publishing at once makes the bound copy equal to facts_ from the moment it is bound.
  PublishFacts();
}

void PanelModel::PublishFacts() {
  if (bound_ != nullptr) *bound_ = facts_;
}

void PanelModel::SelectSlot(int slot) {
  // Both 10 and -1 select slot 0. SelectedSlot is written only here, which keeps the index in
  // Slot() inside the slot array.
  facts_.SelectedSlot = (slot >= 0 && slot < kSlotCount) ? slot : 0;
  PublishFacts();
}

bool PanelModel::PickSlot(int index) {
  // Unlike SelectSlot, a bad index is rejected instead of falling back to slot 0.
  if (index < 0 || index >= kSlotCount) return false;
  SelectSlot(index);
  return true;
}

ChannelSlot* PanelModel::Slot() {
  if (record_ == nullptr) return nullptr;
  return &record_->slots[static_cast<std::size_t>(facts_.SelectedSlot)];
}

void PanelModel::BeginShowing() {
  if (loading_ != nullptr) *loading_ = true;
}

void PanelModel::EndShowing() {
  if (loading_ != nullptr) *loading_ = false;
}

bool PanelModel::StoreShown(const ShownSettings& shown) {
  if (loading_ != nullptr && *loading_) return false;
  if (!facts_.programming_mode) return false;
  ChannelSlot* s = Slot();
  if (s == nullptr) return false;
  s->Bandwidth = StoredCode(shown.Bandwidth, s->Bandwidth);
  s->FftMode = StoredCode(shown.FftMode, s->FftMode);
  s->GuardInterval = StoredCode(shown.GuardInterval, s->GuardInterval);
  s->Constellation = StoredCode(shown.Constellation, s->Constellation);
  // The tick boxes have no unselected state, so they are always stored, as 0 or 1.
  s->PulseKiller = shown.PulseKiller ? 1 : 0;
  s->Hierarchy = StoredCode(shown.Hierarchy, s->Hierarchy);
  s->Spectrum = StoredCode(shown.Spectrum, s->Spectrum);
  s->UseTps = shown.UseTps ? 1 : 0;
  s->OutputStream = StoredCode(shown.OutputStream, s->OutputStream);
  s->HpCodeRate = StoredCode(shown.HpCodeRate, s->HpCodeRate);
  s->LpCodeRate = StoredCode(shown.LpCodeRate, s->LpCodeRate);
  return true;
}

int PanelModel::TuningMaximum() {
  const ChannelSlot* s = Slot();
  // With a divisor of 60 the maximum is 62.
  return s == nullptr ? 0 : s->RasterDivisor + 2;
}

void PanelModel::StoreStepperPositions(int coarse, int tuning) {
  if (ChannelSlot* s = Slot()) {
    s->Frequency = coarse;
    s->RasterSteps = tuning;
  }
}

std::string PanelModel::StepRaster() {
  ChannelSlot* s = Slot();
  return s == nullptr ? std::string() : NextRaster(*s);
}

void PanelModel::StoreChannelName(std::string_view name) {
  if (ChannelSlot* s = Slot()) s->ChannelName = CutChannelName(name);
}

void PanelModel::StorePower(bool on) {
  if (ChannelSlot* s = Slot()) s->PowerOn = on ? 1 : 0;
}

std::vector<std::string> PanelModel::FrequencyItems() {
  std::vector<std::string> items;
  if (record_ == nullptr) return items;
  for (ChannelSlot& s : record_->slots) {
    // The 60 is written into the record itself, so a zero divisor is repaired in the stored slot
    // and not only in the text.
    if (s.RasterDivisor == 0) s.RasterDivisor = 60;
    items.push_back(FrequencyText("", s));
  }
  return items;
}

}  // namespace quadctl
