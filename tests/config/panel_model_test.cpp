// A panel's editing rules without widgets: the selected slot and the facts the core reads, and
// what each control stores in the slot.
#include "config/panel_model.h"

#include <gtest/gtest.h>

namespace quadctl {
namespace {

// The model reads and writes record_ and loading_ through pointers and publishes into facts_.
// These members are declared before model_, so they exist when it is constructed.
class PanelModelTest : public ::testing::Test {
 protected:
  PanelModelTest() : model_(&record_, &loading_) { model_.BindFacts(&facts_); }

  ChannelSlot& slot(int s) { return record_.slots[static_cast<std::size_t>(s)]; }

  ConfigRecord record_{};
  bool loading_ = false;
  PanelFacts facts_{};
  PanelModel model_;
};

// SetProgrammingMode reaches facts_ only through PublishFacts, while SelectSlot writes
// SelectedSlot at once and stores 0 for an out-of-range 10. PickSlot refuses 10 and -1 by
// returning false, leaving slot 4 selected.
TEST_F(PanelModelTest, TheCoreSeesTheFactsWhenPublishedAndTheSlotAtOnce) {
  model_.SetProgrammingMode(true);
  model_.SetPowerTag(0);
  EXPECT_FALSE(facts_.programming_mode);
  model_.PublishFacts();
  EXPECT_TRUE(facts_.programming_mode);
  EXPECT_EQ(ProgramCommandFor(facts_), 5 + 8);
  model_.SelectSlot(7);
  EXPECT_EQ(facts_.SelectedSlot, 7);
  model_.SelectSlot(10);
  EXPECT_EQ(facts_.SelectedSlot, 0);
  EXPECT_TRUE(model_.PickSlot(4));
  EXPECT_FALSE(model_.PickSlot(10));
  EXPECT_FALSE(model_.PickSlot(-1));
  EXPECT_EQ(model_.Slot(), &slot(4));
}

// StoreShown writes only with programming mode on, outside a BeginShowing/EndShowing span, and
// with a bound record. A field whose box has no item keeps its stored value (LpCodeRate 6), and
// UseTps true is stored as 1. BeginShowing raises the shared loading flag.
TEST_F(PanelModelTest, ShownSettingsAreStoredOnlyWhileProgrammingAndNotShowing) {
  const ShownSettings shown{.Constellation = 0, .HpCodeRate = 4, .UseTps = true};
  slot(0).LpCodeRate = 6;                  // no item in its box: kept
  EXPECT_FALSE(model_.StoreShown(shown));  // Read Only: the boxes show the unit's values
  EXPECT_EQ(slot(0), ChannelSlot{.LpCodeRate = 6});
  model_.SetProgrammingMode(true);
  model_.BeginShowing();
  EXPECT_TRUE(loading_);
  EXPECT_FALSE(model_.StoreShown(shown));
  model_.EndShowing();
  ASSERT_TRUE(model_.StoreShown(shown));
  EXPECT_EQ(slot(0).Constellation, 0);
  EXPECT_EQ(slot(0).HpCodeRate, 4);
  EXPECT_EQ(slot(0).LpCodeRate, 6);
  EXPECT_EQ(slot(0).FftMode, 2);
  EXPECT_EQ(slot(0).PulseKiller, 0);
  EXPECT_EQ(slot(0).UseTps, 1);
  PanelModel unbound(nullptr, nullptr);
  unbound.SetProgrammingMode(true);
  EXPECT_FALSE(unbound.StoreShown(shown));
}

// Every write lands in slot 2 and slot 0 stays default. TuningMaximum is the divisor plus 2: 62
// before StepRaster, and 202 once it sets the divisor to 200.
TEST_F(PanelModelTest, SteppersRasterNameAndPowerReachTheSelectedSlotOnly) {
  model_.SelectSlot(2);
  model_.StoreStepperPositions(47, 61);  // before the carry: the slot keeps what was clicked
  EXPECT_EQ(slot(2).Frequency, 47);
  EXPECT_EQ(slot(2).RasterSteps, 61);
  EXPECT_EQ(model_.TuningMaximum(), 62);
  EXPECT_EQ(model_.StepRaster(), "Raster: 50 kHz");
  EXPECT_EQ(slot(2).RasterDivisor, 200);
  EXPECT_EQ(model_.TuningMaximum(), 202);
  model_.StoreChannelName(std::string(250, 'x'));
  EXPECT_EQ(slot(2).ChannelName.size(), kMaxChannelNameLength);
  model_.StorePower(false);
  EXPECT_EQ(slot(2).PowerOn, 0);
  EXPECT_EQ(slot(0), ChannelSlot{});
}

// One item is built per slot. A stored divisor of 0 is replaced by 60 in the record itself. Slot 9
// shows 5 × 10 MHz plus -3 steps of 10 MHz / 60, that is 50 - 0.5 = 49.500 MHz.
TEST_F(PanelModelTest, FrequencyListGivesADivisorOfZeroItsDefault) {
  slot(3).RasterDivisor = 0;
  slot(9).Frequency = 5;
  slot(9).RasterSteps = -3;
  const std::vector<std::string> items = model_.FrequencyItems();
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[9], "   49.500 MHz");
  EXPECT_EQ(slot(3).RasterDivisor, 60);
  EXPECT_TRUE(PanelModel(nullptr, nullptr).FrequencyItems().empty());
}

}  // namespace
}  // namespace quadctl
