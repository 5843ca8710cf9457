// The panel rules that decide numbers and captions without a window.
#include "config/panel_rules.h"

#include <gtest/gtest.h>

#include "config/tools_table.h"

namespace quadctl::panel {
namespace {

TEST(StepperCarry, BorrowsBelowMinusOneAndCarriesAboveDivisorPlusOne) {
  // Stepping the tuning stepper from -1 to -2 at 60 steps borrows 10 MHz.
  EXPECT_EQ(CarrySteppers({47, -2}, 60).coarse, 46);
  EXPECT_EQ(CarrySteppers({47, -2}, 60).tuning, 0);
  // -1 and divisor + 1 are still inside the range: nothing moves.
  EXPECT_EQ(CarrySteppers({47, -1}, 60).tuning, -1);
  EXPECT_EQ(CarrySteppers({47, 61}, 60).tuning, 61);
  EXPECT_EQ(CarrySteppers({47, 61}, 60).coarse, 47);
  // divisor + 2 carries.
  EXPECT_EQ(CarrySteppers({47, 62}, 60).coarse, 48);
  EXPECT_EQ(CarrySteppers({47, 62}, 60).tuning, 60);
  EXPECT_EQ(CarrySteppers({47, 202}, 200).tuning, 200);
  // The lowest position borrows once only; the result may still be below -1.
  EXPECT_EQ(CarrySteppers({10, -3}, 60).tuning, -1);
  EXPECT_EQ(CarrySteppers({10, -3}, 60).coarse, 9);
}

TEST(PanelCaptions, RasterSlotAndMainButton) {
  EXPECT_EQ(SlotRasterLabel(60), "Raster: 166 kHz");
  EXPECT_EQ(SlotRasterLabel(160), "Raster: 62 kHz");
  EXPECT_EQ(SlotRasterLabel(200), "Raster: 50 kHz");
  EXPECT_EQ(SlotRasterLabel(59), "Raster: 169 kHz");
  // A divisor below 59 (0 from a hand-edited file included) shows the bare caption.
  EXPECT_EQ(SlotRasterLabel(58), "Raster: ");
  EXPECT_EQ(SlotRasterLabel(0), "Raster: ");
  EXPECT_EQ(SlotRasterLabel(-60), "Raster: ");
  EXPECT_EQ(SlotLabelText(3), "Frequency  M3");

  const bool all[4] = {true, true, true, true};
  const bool three[4] = {true, true, false, true};
  EXPECT_EQ(MainButtonCaption(all), "Read Settings from Device");
  EXPECT_EQ(MainButtonCaption(three), "Load Program to Device");
}

TEST(SettingItems, CodesOutsideTheListHaveNoItem) {
  EXPECT_EQ(SettingItems(SettingBox::kGuard).size(), 5u);
  EXPECT_EQ(SettingItems(SettingBox::kOutput)[1], " Low Priority TS");
  EXPECT_EQ(ItemIndexForCode(SettingBox::kHpRate, 4), 4);
  EXPECT_EQ(ItemIndexForCode(SettingBox::kHpRate, 5), -1);
  EXPECT_EQ(ItemIndexForCode(SettingBox::kSpectrum, -1), -1);
  EXPECT_EQ(ItemIndexForCode(SettingBox::kBandwidth, 2), 2);
  EXPECT_EQ(ItemIndexForCode(SettingBox::kBandwidth, 3), -1);
}

TEST(HelpDocuments, LanguageChoosesTheFile) {
  EXPECT_EQ(menus::HelpDocumentPath("/app", menus::kProductHelp, true),
            "/app/Help/Ferolith_Helpa.pdf");
  EXPECT_EQ(menus::HelpDocumentPath("/app", menus::kProductHelp, false),
            "/app/Help/Ferolith_Helpm.pdf");
  EXPECT_EQ(menus::HelpDocumentPath("/app", menus::kTsOverIpHelp, false),
            "/app/Help/Kestrune-m.pdf");
  // Only the free programs of other makers are looked up on this platform.
  EXPECT_STREQ(menus::EntryOf(menus::Tool::kVq7402).program, "");
  EXPECT_STREQ(menus::EntryOf(menus::Tool::kWireshark).program, "wireshark");
}

}  // namespace
}  // namespace quadctl::panel
