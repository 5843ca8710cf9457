// A demodulator panel driven through its controls: the two layouts, the steppers and the raster
// button, showing and storing a slot, the frequency list and the identifier field.
#include "config/ui/demod_panel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "config/panel_rules.h"
#include "config/ui/hstepper.h"
#include "config/ui/indicator_panel.h"
#include "config/ui/setting_box.h"

namespace quadctl::ui {
namespace {

// The panel is built with pointers to the fixture's record, loading flag and facts, and reads and
// writes them directly; a test changes slot fields or loading_ here and the panel sees the change
// at its next event.
class DemodPanelTest : public ::testing::Test {
 protected:
  DemodPanelTest() : panel_(2, &record_, &loading_) {
    panel_.bindFacts(&facts_);
    panel_.show();
  }

  // Tests set a slot's fields before toProgrammingMode, so the panel shows those values when the
  // mode switches.
  ChannelSlot& slot(int s) { return record_.slots[static_cast<std::size_t>(s)]; }
  QString boxText(PanelBox b) { return panel_.box(b)->text(); }
  void toProgrammingMode() { panel_.programmingButton()->click(); }

  // Declared before panel_, so they are constructed before the panel that holds their addresses
  // and destroyed after it.
  ConfigRecord record_{};
  bool loading_ = false;
  PanelFacts facts_{};
  DemodPanel panel_;
};

// Names and item texts are compared exactly, padding spaces included, so a renamed widget or a
// retrimmed caption fails here.
TEST_F(DemodPanelTest, CarriesTheNamesOfItsDemodulator) {
  EXPECT_EQ(panel_.memo()->objectName(), "Memo4");
  EXPECT_EQ(panel_.lockIndicator()->objectName(), "Panel6");
  EXPECT_EQ(panel_.powerIndicator()->objectName(), "Panel5");
  EXPECT_EQ(panel_.box(PanelBox::kFrequency)->objectName(), "ComboBox5");
  EXPECT_EQ(panel_.box(PanelBox::kModulation)->objectName(), "ComboBox15");
  EXPECT_EQ(panel_.box(PanelBox::kLpRate)->objectName(), "ComboBox20");
  EXPECT_EQ(panel_.readOnlyButton()->objectName(), "SpeedButton8");
  EXPECT_EQ(panel_.identifierField()->objectName(), "Edit2");
  EXPECT_NE(panel_.findChild<QCheckBox*>("CheckBox3"), nullptr);
  EXPECT_EQ(panel_.findChild<QCheckBox*>("CheckBox3")->text(), "Use TPS");
  EXPECT_EQ(panel_.box(PanelBox::kGuard)->itemText(4), "        Auto");
  EXPECT_EQ(panel_.box(PanelBox::kFrequency)->itemText(0), "   Select Ch !");
}

TEST_F(DemodPanelTest, ReadOnlyLayoutShowsPlainFieldsAndTheWaitingMemo) {
  // Without programming mode the layout is read-only: plain boxes placed lower (frequency at y
  // 176, lock indicator at 156), no steppers or raster text, and a taller memo (123) showing the
  // waiting message.
  panel_.ApplyPanelLayout();
  SettingBox* frequency = panel_.box(PanelBox::kFrequency);
  EXPECT_TRUE(frequency->isPlain());
  EXPECT_EQ(frequency->y(), 176);
  EXPECT_TRUE(boxText(PanelBox::kFrequency).isEmpty());
  EXPECT_FALSE(panel_.coarseStepper()->isVisible());
  EXPECT_FALSE(panel_.tuningStepper()->isVisible());
  EXPECT_FALSE(panel_.rasterLabel()->isVisible());
  EXPECT_FALSE(panel_.frequencyLabel()->isVisible());
  EXPECT_TRUE(panel_.box(PanelBox::kOutput)->isPlain());
  EXPECT_EQ(panel_.tuningLabel()->text(), "Input Frequency");
  EXPECT_EQ(panel_.lockIndicator()->y(), 156);
  EXPECT_EQ(panel_.memo()->height(), 123);
  EXPECT_EQ(panel_.memoLines(),
            QStringList({"", " OFDM Demodulator", "", " Waiting for read process"}));
  EXPECT_EQ(panel_.powerIndicator()->colour(), panel::kRestingColour);
  EXPECT_TRUE(panel_.powerIndicator()->text().isEmpty());
  EXPECT_EQ(panel_.identifierField()->text(), "     DVB-T Transmitter Identifier");
  EXPECT_FALSE(panel_.findChild<QWidget*>("StandbyButton2")->isEnabled());
}

TEST_F(DemodPanelTest, ProgrammingModeShowsTheSelectedSlot) {
  // Frequency 47 at the default raster shows as 470.000 MHz, one coarse unit being 10 MHz;
  // GuardInterval 1 selects the 1/16 item and PowerOn 0 shows Standby.
  slot(0).Frequency = 47;
  slot(0).GuardInterval = 1;
  slot(0).PowerOn = 0;
  // Byte 0xD7 must reach the field as the character U+00D7, not as a raw byte.
  slot(0).ChannelName = "Channel \xD7 one";
  QSignalSpy chosen(&panel_, &DemodPanel::modeChosen);
  toProgrammingMode();
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_FALSE(chosen.front().at(1).toBool());
  EXPECT_TRUE(facts_.programming_mode);
  EXPECT_EQ(panel_.memoLines(),
            QStringList({" You can load a new program.", "", " Select a configuration from",
                         "   the Frequency window."}));
  EXPECT_EQ(panel_.lockIndicator()->text(), "Programming");
  EXPECT_EQ(panel_.lockIndicator()->colour(), panel::kProgrammingColour);
  EXPECT_FALSE(panel_.box(PanelBox::kFrequency)->isPlain());
  EXPECT_EQ(panel_.box(PanelBox::kFrequency)->y(), 136);
  EXPECT_EQ(panel_.memo()->height(), 81);
  EXPECT_EQ(panel_.tuningLabel()->text(), "Tuning 0-10 MHz");
  EXPECT_EQ(boxText(PanelBox::kFrequency), " 470.000 MHz");
  EXPECT_EQ(panel_.frequencyLabel()->text(), "Frequency  M0");
  EXPECT_EQ(panel_.rasterLabel()->text(), "Raster: 166 kHz");
  EXPECT_EQ(boxText(PanelBox::kGuard), "        1/16");
  EXPECT_EQ(panel_.powerIndicator()->text(), "Standby");
  EXPECT_EQ(panel_.powerIndicator()->colour(), panel::kStandbyColour);
  EXPECT_EQ(facts_.power_tag, 0);
  EXPECT_EQ(panel_.identifierField()->text(), QString::fromUtf8("Channel \u00D7 one"));

  panel_.readOnlyButton()->click();
  EXPECT_EQ(panel_.lockIndicator()->text(), "Read Only");
  EXPECT_FALSE(facts_.programming_mode);
}

TEST_F(DemodPanelTest, TuningStepperBorrowsFromTheCoarseStepper) {
  slot(0).Frequency = 47;
  slot(0).RasterSteps = -1;
  toProgrammingMode();
  // Frequency 47 with RasterSteps -1 is 470 - 10/60 MHz; one step down stores -2, which is 470 -
  // 20/60 = 469.667 MHz.
  panel_.tuningStepper()->stepDown();
  // The slot keeps what was stored before the carry...
  EXPECT_EQ(slot(0).Frequency, 47);
  EXPECT_EQ(slot(0).RasterSteps, -2);
  EXPECT_EQ(boxText(PanelBox::kFrequency), " 469.667 MHz");
  // ...while the steppers already show the carried positions.
  EXPECT_EQ(panel_.coarseStepper()->position(), 46);
  EXPECT_EQ(panel_.tuningStepper()->position(), 0);
  // The carried coarse position reaches the slot only with this next step, so the record lags the
  // steppers by one step.
  panel_.tuningStepper()->stepUp();
  EXPECT_EQ(slot(0).Frequency, 46);
  EXPECT_EQ(slot(0).RasterSteps, 1);
  EXPECT_EQ(panel_.tuningStepper()->maximum(), 62);
}

TEST_F(DemodPanelTest, RasterButtonKeepsTheFrequency) {
  slot(0).Frequency = 47;
  slot(0).RasterSteps = 24;
  toProgrammingMode();
  // A click first narrows the tuning range to the 60-step raster.
  panel_.coarseStepper()->stepUp();
  panel_.coarseStepper()->stepDown();
  ASSERT_EQ(panel_.tuningStepper()->maximum(), 62);
  // The click swaps divisor 60 for 200 and rescales the steps so the frequency stays put: 24/60
  // and 80/200 are both 0.4 of 10 MHz, giving 474.000 MHz, and the label becomes 10000/200 = 50
  // kHz.
  panel_.findChild<QToolButton*>("RasterButton2")->click();
  EXPECT_EQ(slot(0).RasterDivisor, 200);
  EXPECT_EQ(slot(0).RasterSteps, 80);
  EXPECT_EQ(panel_.rasterLabel()->text(), "Raster: 50 kHz");
  EXPECT_EQ(boxText(PanelBox::kFrequency), " 474.000 MHz");
  // The stepper follows the finer raster instead of stopping at the old maximum.
  EXPECT_EQ(panel_.tuningStepper()->position(), 80);
  panel_.tuningStepper()->stepUp();
  EXPECT_EQ(slot(0).RasterSteps, 81);
}

TEST_F(DemodPanelTest, ShowingASlotStoresNothing) {
  slot(3).UseTps = 0;
  slot(3).Spectrum = 0;
  const ChannelSlot before = slot(3);
  toProgrammingMode();
  panel_.InFrequ_DropDown();
  // With loading_ set, a box event stands for the panel's own refresh and must not write the boxes
  // back, so slot 3 still equals its copy.
  loading_ = true;
  panel_.Tobbi_Combo();  // a box event while a slot is being shown
  loading_ = false;
  // Choosing entry 3 shows slot 3 (UseTps 0 leaves CheckBox3 unchecked) and records the choice in
  // facts_.SelectedSlot.
  panel_.InFrequ_Combo(3);
  EXPECT_EQ(slot(3), before);
  EXPECT_FALSE(panel_.findChild<QCheckBox*>("CheckBox3")->isChecked());
  EXPECT_EQ(facts_.SelectedSlot, 3);
}

TEST_F(DemodPanelTest, ASettingChangeStoresAllElevenSettings) {
  slot(1).HpCodeRate = 6;  // no item: shown empty, kept
  toProgrammingMode();
  panel_.InFrequ_Combo(1);
  EXPECT_TRUE(boxText(PanelBox::kHpRate).isEmpty());
  SettingBox* modulation = panel_.box(PanelBox::kModulation);
  modulation->setCurrentIndex(0);
  // setCurrentIndex alone stores nothing; the emitted activated acts as a user pick and stores
  // every setting of slot 1, an empty box keeping the slot's value (HpCodeRate 6), while slot 0
  // stays default.
  Q_EMIT modulation->activated(0);
  panel_.findChild<QCheckBox*>("CheckBox4")->click();  // Pulse Killer off
  EXPECT_EQ(slot(1).Constellation, 0);
  EXPECT_EQ(slot(1).PulseKiller, 0);
  EXPECT_EQ(slot(1).HpCodeRate, 6);
  EXPECT_EQ(slot(1).LpCodeRate, 3);
  EXPECT_EQ(slot(1).GuardInterval, 4);
  EXPECT_EQ(slot(0), ChannelSlot{});

  // In Read Only mode the boxes show the unit's values; a click must not store them.
  panel_.readOnlyButton()->click();
  panel_.findChild<QCheckBox*>("CheckBox4")->click();
  EXPECT_EQ(slot(1).PulseKiller, 0);
}

TEST_F(DemodPanelTest, FrequencyListMarksTheReadSlotAndRepairsDivisorZero) {
  slot(0).Frequency = 47;
  // Building the list writes 60 into slot 5 itself, not only into the list text.
  slot(5).RasterDivisor = 0;
  // At divisor 60 this is 50 - 30/60 = 49.5 MHz, listed with wider left padding than the
  // three-digit values.
  slot(9).Frequency = 5;
  slot(9).RasterSteps = -3;
  toProgrammingMode();
  panel_.InFrequ_DropDown();
  SettingBox* frequency = panel_.box(PanelBox::kFrequency);
  ASSERT_EQ(frequency->count(), 10);
  EXPECT_EQ(frequency->itemText(0), " Read:  470.000 MHz");
  EXPECT_EQ(frequency->itemText(1), " 650.000 MHz");
  EXPECT_EQ(frequency->itemText(9), "   49.500 MHz");
  EXPECT_EQ(slot(5).RasterDivisor, 60);
  // Opening the list keeps the text the box showed.
  EXPECT_EQ(frequency->text(), " 470.000 MHz");
}

TEST_F(DemodPanelTest, TypingIntoTheFrequencyBoxAsksForTheSteppers) {
  toProgrammingMode();
  SettingBox* frequency = panel_.box(PanelBox::kFrequency);
  // A typed key is not taken as a frequency: the box warns and slot 0 stays default; the next
  // coarse step restores the colour and stores 66, one above the default slot's 65 (650 MHz).
  QTest::keyClick(frequency->lineEdit(), Qt::Key_5, Qt::NoModifier);
  EXPECT_EQ(frequency->text(), "Use Up/Down!");
  EXPECT_EQ(frequency->colour(), panel::kWarningColour);
  EXPECT_EQ(slot(0), ChannelSlot{});
  panel_.coarseStepper()->stepUp();
  EXPECT_EQ(frequency->colour(), panel::kNormalColour);
  EXPECT_EQ(slot(0).Frequency, 66);
}

TEST_F(DemodPanelTest, IdentifierIsStoredOnEnterOnly) {
  toProgrammingMode();
  QLineEdit* field = panel_.identifierField();
  field->clear();
  // Typing only marks the field unsaved; Return and Enter both store it, and a 250-character name
  // is stored cut to 200.
  QTest::keyClicks(field, "BBC");
  EXPECT_EQ(BackgroundOf(field), panel::kUnsavedColour);
  EXPECT_EQ(slot(0).ChannelName, kDefaultChannelName);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(BackgroundOf(field), panel::kNormalColour);
  EXPECT_EQ(slot(0).ChannelName, "BBC");
  field->setText(QString(250, 'x'));
  QTest::keyClick(field, Qt::Key_Enter);
  EXPECT_EQ(slot(0).ChannelName.size(), 200u);
}

TEST_F(DemodPanelTest, ANeverReadPanelCountsAsPowered) {
  // Before any read the tag is 1 in the panel and in facts_, ApplyPanelLayout keeps it, and
  // ProgramCommandFor then gives 2.
  EXPECT_EQ(panel_.powerTag(), 1);
  EXPECT_EQ(facts_.power_tag, 1);
  panel_.ApplyPanelLayout();
  EXPECT_EQ(facts_.power_tag, 1);
  EXPECT_EQ(ProgramCommandFor(facts_), 2);  // Store Settings, no standby
}

TEST_F(DemodPanelTest, StandbyAndPowerOnSetTagAndSlot) {
  toProgrammingMode();
  // Each power button writes the tag to the panel, to facts_ and to slot 0's PowerOn together, and
  // recolours the power indicator.
  panel_.Standby_gomb();
  EXPECT_EQ(panel_.powerTag(), 0);
  EXPECT_EQ(facts_.power_tag, 0);
  EXPECT_EQ(slot(0).PowerOn, 0);
  EXPECT_EQ(panel_.powerIndicator()->text(), "Standby");
  panel_.PowerOn_Gomb();
  EXPECT_EQ(facts_.power_tag, 1);
  EXPECT_EQ(slot(0).PowerOn, 1);
  EXPECT_EQ(panel_.powerIndicator()->colour(), panel::kPoweredColour);
}

TEST_F(DemodPanelTest, ReportBoxesSelectThenShowText) {
  panel_.ApplyPanelLayout();
  // setBox selects index 2, then overrides the shown text; selectBoxItem with 6, which has no
  // item, clears both the selection (-1) and the text.
  panel_.setBox(PanelBox::kGuard, 2, "     Auto  1 / 8");
  EXPECT_EQ(panel_.box(PanelBox::kGuard)->currentIndex(), 2);
  EXPECT_EQ(boxText(PanelBox::kGuard), "     Auto  1 / 8");
  panel_.selectBoxItem(PanelBox::kHpRate, 6);
  EXPECT_EQ(panel_.box(PanelBox::kHpRate)->currentIndex(), -1);
  EXPECT_TRUE(boxText(PanelBox::kHpRate).isEmpty());
  // Keys into a plain field change nothing.
  QTest::keyClick(panel_.box(PanelBox::kGuard)->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(panel_.box(PanelBox::kGuard)->currentIndex(), 2);
}

}  // namespace
}  // namespace quadctl::ui
