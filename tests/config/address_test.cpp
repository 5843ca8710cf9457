/*
 * Checks how typed address text becomes a prefix and a last octet, and the rules that tie the
 * NQ-Net box, the address field, its colour and the stepper to the device address. Parsing keeps
 * digits only, cuts each octet to three digits, caps it at 255, drops leading zeros, reads missing
 * octets as 0 and ignores octets beyond the fourth. The event functions change an AddressState in
 * place.
 */
#include "config/address.h"

#include <gtest/gtest.h>

namespace quadctl {
namespace {

TEST(ParseAddressTextTest, WorkedExamples) {
  struct Case {
    const char* text;
    const char* prefix;
    int last;
  };
  // "300" caps to 255, "1234" keeps its first three digits as 123, and a fifth and sixth octet are
  // ignored.
  const Case cases[] = {
      {" 192.168.100.101", "192.168.100.", 101},
      {"192.168.001.010", "192.168.1.", 10},
      {"10.0.0", "10.0.0.", 0},
      {"300.1.2.3", "255.1.2.", 3},
      {"1234.5.6.7", "123.5.6.", 7},
      {"abc", "0.0.0.", 0},
      {"", "0.0.0.", 0},
      {"1.2.3.4.5.6", "1.2.3.", 4},
      {"1a2.b3c.\x80\xFF"
       "4.9 9 9 9",
       "12.3.4.", 255},
  };
  for (const Case& c : cases) {
    const ParsedAddress parsed = ParseAddressText(c.text);
    EXPECT_EQ(parsed.prefix, c.prefix) << c.text;
    EXPECT_EQ(parsed.last_octet, c.last) << c.text;
  }
  // value packs the four octets with the first in the top byte: 192, 168, 100 and 101 are C0, A8,
  // 64 and 65; each 999 caps to FF.
  EXPECT_EQ(ParseAddressText("192.168.100.101").value, 0xC0A86465u);
  EXPECT_EQ(ParseAddressText("999.999.999.999").value, 0xFFFFFFFFu);
}

// A state with the NQ-Net box cleared, the given field text and stepper position; DeviceAddress
// keeps its default.
AddressState UserDefined(std::string field, int stepper) {
  AddressState s;
  s.use_nqnet = false;
  s.field_text = std::move(field);
  s.stepper_position = stepper;
  return s;
}

TEST(AddressRulesTest, ClearingTheBoxUsesTheFieldPrefixAndStepper) {
  AddressState s;  // initial: ticked, " 192.168.100.101", 101
  // Clearing the box builds the address from the field's prefix and the stepper's octet, and
  // rewrites the field in parsed form without the leading space.
  OnNQNetBoxClicked(s, false);
  EXPECT_EQ(s.DeviceAddress, "192.168.100.101");
  EXPECT_EQ(s.field_text, "192.168.100.101");
  EXPECT_TRUE(s.FieldVisible());
  EXPECT_EQ(AddressLabelText(s.DeviceAddress), "IP Address:  192.168.100.101");
  EXPECT_EQ(NQNetBoxCaption(false), "NQ-Net");
  EXPECT_EQ(NQNetBoxWidth(false), 61);
  OnNQNetBoxClicked(s, true);
  // Ticking the box puts the stepper's octet on the fixed 10.123.13. prefix.
  EXPECT_EQ(s.DeviceAddress, "10.123.13.101");
  EXPECT_FALSE(s.FieldVisible());
  EXPECT_EQ(NQNetBoxCaption(true), "Use NQ-Net (10.123.13.x)");
  EXPECT_EQ(NQNetBoxWidth(true), 150);
}

TEST(AddressRulesTest, TypingWithoutEnterKeepsTheAddressUntilTheStepperMoves) {
  AddressState s = UserDefined("192.168.100.101", 101);
  s.DeviceAddress = "192.168.100.101";
  OnAddressFieldTyped(s, "192.168.1.50");
  EXPECT_EQ(s.field_colour, AddressFieldColour::kWarning);
  EXPECT_EQ(s.DeviceAddress, "192.168.100.101");  // a command now goes to the old address
  // Moving the stepper takes the typed prefix along with it and marks the field as stepped.
  OnStepperClicked(s, 102);
  EXPECT_EQ(s.DeviceAddress, "192.168.1.102");
  EXPECT_EQ(s.field_text, "192.168.1.102");
  EXPECT_EQ(s.field_colour, AddressFieldColour::kStepped);
}

TEST(AddressRulesTest, EnterTakesTheLastOctetIntoTheStepper) {
  AddressState s = UserDefined("192.168.100.101", 101);
  OnAddressFieldTyped(s, "192.168.1.50");
  // Enter applies the typed address and moves its last octet, 50, into the stepper, which the
  // NQ-Net address then reuses.
  OnAddressFieldEnter(s);
  EXPECT_EQ(s.field_colour, AddressFieldColour::kNormal);
  EXPECT_EQ(s.DeviceAddress, "192.168.1.50");
  EXPECT_EQ(s.stepper_position, 50);
  OnNQNetBoxClicked(s, true);
  EXPECT_EQ(s.DeviceAddress, "10.123.13.50");
  OnStepperClicked(s, 300);  // clamped to the stepper's range
  EXPECT_EQ(s.DeviceAddress, "10.123.13.255");
}

TEST(AddressRulesTest, FromSettings) {
  AddressState ticked;
  ticked.stepper_position = 7;
  ticked.field_text = "junk";
  AddressFromSettings(ticked);
  EXPECT_EQ(ticked.DeviceAddress, "10.123.13.7");
  EXPECT_EQ(ticked.field_text, "junk");  // hidden field keeps its text

  AddressState cleared = UserDefined(" 172.016.5.9", 101);
  cleared.field_colour = AddressFieldColour::kWarning;
  // With the box cleared, loading from settings parses the field, normalises it, moves its last
  // octet into the stepper and resets the colour.
  AddressFromSettings(cleared);
  EXPECT_EQ(cleared.DeviceAddress, "172.16.5.9");
  EXPECT_EQ(cleared.field_text, "172.16.5.9");
  EXPECT_EQ(cleared.stepper_position, 9);
  EXPECT_EQ(cleared.field_colour, AddressFieldColour::kNormal);
}

}  // namespace
}  // namespace quadctl
