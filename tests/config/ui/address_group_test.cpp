// The device address controls, operated like the operator does.
#include "config/ui/address_group.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "config/panel_rules.h"
#include "config/ui/hstepper.h"
#include "config/ui/indicator_panel.h"

namespace quadctl::ui {
namespace {

// state_ is declared before group_ so it exists when the group takes its pointer. show() makes
// isVisible meaningful for child widgets, which read as hidden while their parent is hidden.
class AddressGroupTest : public ::testing::Test {
 protected:
  AddressGroupTest() : group_(&state_) { group_.show(); }

  // Clears the field first so that keyClicks replaces the text instead of appending to it.
  void typeIntoField(const QString& text) {
    group_.addressField()->clear();
    QTest::keyClicks(group_.addressField(), text);
  }

  AddressState state_;
  AddressGroup group_;
};

TEST_F(AddressGroupTest, StartsOnNQNet) {
  EXPECT_EQ(group_.title(), "  NQ-Net Connection  ");
  EXPECT_EQ(group_.nqnetBox()->text(), "Use NQ-Net (10.123.13.x)");
  EXPECT_EQ(group_.nqnetBox()->width(), 150);
  EXPECT_FALSE(group_.addressField()->isVisible());
  EXPECT_EQ(group_.addressLabel()->text(), "IP Address:  10.123.13.101");
  EXPECT_EQ(group_.octetStepper()->position(), 101);
}

// Clearing the box reveals the free-form field. The address becomes the field's default prefix
// joined with the stepper's octet, 101.
TEST_F(AddressGroupTest, ClearingNQNetUsesTheFieldWithoutItsLeadingBlank) {
  group_.nqnetBox()->click();
  EXPECT_EQ(group_.nqnetBox()->text(), "NQ-Net");
  EXPECT_EQ(group_.nqnetBox()->width(), 61);
  EXPECT_TRUE(group_.addressField()->isVisible());
  EXPECT_EQ(state_.DeviceAddress, "192.168.100.101");
  EXPECT_EQ(group_.addressField()->text(), "192.168.100.101");
  EXPECT_EQ(group_.addressLabel()->text(), "IP Address:  192.168.100.101");
}

// Unconfirmed typing only colours the field. A step then takes the typed first three octets,
// 192.168.1, and adds the stepped octet 102, overwriting the rest of what was typed.
TEST_F(AddressGroupTest, StepperTakesThePrefixOfUnconfirmedTyping) {
  group_.nqnetBox()->click();
  typeIntoField("192.168.1.50");
  EXPECT_EQ(BackgroundOf(group_.addressField()), panel::kWarningColour);
  EXPECT_EQ(state_.DeviceAddress, "192.168.100.101");  // typing alone changes nothing
  group_.octetStepper()->stepUp();
  EXPECT_EQ(state_.DeviceAddress, "192.168.1.102");
  EXPECT_EQ(group_.addressField()->text(), "192.168.1.102");
  EXPECT_EQ(BackgroundOf(group_.addressField()), panel::kAddressSteppedColour);
}

// Return confirms the text: leading zeros are dropped from each octet, and the last octet, 50,
// moves the stepper. Ticking the box again keeps that octet under the 10.123.13 prefix and hides
// the field.
TEST_F(AddressGroupTest, EnterSetsTheStepperAndNQNetKeepsTheOctet) {
  group_.nqnetBox()->click();
  typeIntoField("192.168.001.050");
  QTest::keyClick(group_.addressField(), Qt::Key_Return);
  EXPECT_EQ(state_.DeviceAddress, "192.168.1.50");
  EXPECT_EQ(group_.octetStepper()->position(), 50);
  EXPECT_EQ(BackgroundOf(group_.addressField()), panel::kNormalColour);
  group_.nqnetBox()->click();
  EXPECT_EQ(state_.DeviceAddress, "10.123.13.50");
  EXPECT_EQ(group_.addressLabel()->text(), "IP Address:  10.123.13.50");
  EXPECT_FALSE(group_.addressField()->isVisible());
}

// render() reloads the controls after state_ is changed directly. A step up at 255 and a step down
// at 0 both stay where they are.
TEST_F(AddressGroupTest, StepperStopsAtTheLastOctetRange) {
  state_.stepper_position = 255;
  group_.render();
  group_.octetStepper()->stepUp();
  EXPECT_EQ(state_.DeviceAddress, "10.123.13.255");
  group_.octetStepper()->setPosition(0);
  group_.octetStepper()->stepDown();
  EXPECT_EQ(state_.DeviceAddress, "10.123.13.0");
}

}  // namespace
}  // namespace quadctl::ui
