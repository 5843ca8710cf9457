/*
 * Checks that the four output buttons, 0 to 3, map to the one-bit masks 0x01 to 0x08 and back,
 * that other indices wrap, and that any other mask selects no button.
 */
#include "protocol/output_mask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace quadctl::protocol {
namespace {

TEST(OutputMask, EachButtonRoundTripsThroughItsMask) {
  const std::uint8_t masks[] = {0x01, 0x02, 0x04, 0x08};
  for (int index = 0; index < 4; ++index) {
    EXPECT_EQ(OutputMaskOfButton(index), masks[index]);
    EXPECT_EQ(OutputButtonOfMask(masks[index]), index);
  }
}

TEST(OutputMask, AnIndexOutsideTheFourWrapsToAButton) {
  // Index 4 lands on button 0 and -1 on button 3, as if taken modulo four.
  EXPECT_EQ(OutputMaskOfButton(4), 0x01);
  EXPECT_EQ(OutputMaskOfButton(-1), 0x08);
}

TEST(OutputMask, NoneSeveralOrAHighBitSelectNoButton) {
  for (const std::uint8_t mask : {0x00, 0x03, 0x0F, 0x10, 0x11, 0x80, 0xFF}) {
    EXPECT_EQ(OutputButtonOfMask(mask), std::nullopt) << int{mask};
  }
}

}  // namespace
}  // namespace quadctl::protocol
