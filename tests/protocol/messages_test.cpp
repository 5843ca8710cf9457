/*
 * Pins the exact bytes of every command builder against golden sequences made of ASCII text and
 * raw byte groups. It covers the fixed NQ-Net short commands, output selection, starting and
 * stopping TS sending, Load Data carrying a program block, and the Zentap stream and reset
 * commands. It also pins the model-number threshold that decides which family a unit belongs to.
 */
#include "protocol/messages.h"

#include <gtest/gtest.h>

#include "config/golden_bytes.h"

namespace quadctl {
namespace {

using testing::Ascii;
using testing::Golden;
using testing::SameBytes;

TEST(NqNetCommandTest, FixedCommandsByteForByte) {
  struct Case {
    Bytes actual;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {BuildQuery(), Golden({Ascii("NQ-Net"), {0x00, 0x00}, Ascii("  Send ACK")})},
      {BuildReadData(), Golden({Ascii("NQ-Net"), {0x09, 0x07}, Ascii(" Read Data")})},
      {BuildEnableOn(), Golden({Ascii("NQ-Net"), {0x05, 0x07}, Ascii(" Enable On")})},
      {BuildEnableOff(), Golden({Ascii("NQ-Net"), {0x04, 0x07}, Ascii("Enable Off")})},
      {BuildAllReset(), Golden({Ascii("NQ-Net"), {0xFF, 0x00}, Ascii(" All Reset")})},
      {BuildStoreSelector(),
       Golden({Ascii("NQ-Net"), {0x11, 0x81, 0xFF, 0xFF, 0xFF}, Ascii("StoreSe")})},
  };
  for (const Case& c : cases) {
    // All six fixed commands share one length, kShortCommandLength, even though their text parts
    // differ.
    EXPECT_EQ(c.actual.size(), kShortCommandLength);
    EXPECT_TRUE(SameBytes(c.actual, c.expected));
  }
}

TEST(NqNetCommandTest, SetOutputForOut3) {
  EXPECT_TRUE(
      SameBytes(BuildSetOutputPrepare(2),
                Golden({Ascii("NQ-Net"), {0x11, 0x02, 0x04, 0x00, 0x00}, Ascii("SetOut1")})));
  EXPECT_TRUE(
      SameBytes(BuildSetOutputApply(2),
                Golden({Ascii("NQ-Net"), {0x11, 0x01, 0x04, 0xFF, 0xFF}, Ascii("SetOut1")})));
  const uint8_t masks[] = {0x01, 0x02, 0x04, 0x08};
  // OutputMask sets one bit per output index, 1 << i, so index 2 gives the 0x04 used above.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(OutputMask(i), masks[i]);
}

TEST(NqNetCommandTest, TsSenderCommands) {
  EXPECT_TRUE(SameBytes(
      BuildSendTs(59925, 2),
      Golden({Ascii("NQ-Net"), {0x02, 0x00}, Ascii("Send TS forMe"), {0xEA, 0x15, 0x02, 0x00}})));
  EXPECT_TRUE(SameBytes(
      BuildStopTs(56925),
      Golden({Ascii("NQ-Net"), {0x01, 0x00}, Ascii("Donot Send TS"), {0xDE, 0x5D, 0x00, 0x00}})));
  EXPECT_EQ(BuildSendTs(1, 4).size(), kTsCommandLength);
  // 12 is binary 1100, so keeping its low three bits leaves 4.
  EXPECT_EQ(BuildSendTs(1, 12)[23], 4);  // demodulator masked to three bits
}

TEST(NqNetCommandTest, LoadDataCarriesTheProgramData) {
  ProgramData data{};
  // A different byte at each position (i * 7, wrapping at 256) means a shifted or truncated copy
  // would not match.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const Bytes message = BuildLoadData(data);
  std::vector<uint8_t> expected = Golden(
      {Ascii("NQ-Net"), {0x08, 0x07}, Ascii(" Load Data"), Ascii("_(OFDM Demodulator pgm)_")});
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(message.size(), kLoadDataLength);
  EXPECT_TRUE(SameBytes(message, expected));
  // The payload offset points at the first program byte, which comes right after the three ASCII
  // header parts.
  EXPECT_EQ(message[kLoadDataPayloadOffset], data[0]);
}

TEST(ZentapCommandTest, StreamStartForDemodulator3) {
  std::vector<uint8_t> expected =
      Golden({Ascii("Zentap_Solvinetra_Con"), {0x01, '0', 0x00, 0x1D, 0x03, 0x00, 0x05, 0x94}});
  // The value 59925 sits in the last two bytes, high byte first, after 23 zero bytes of padding.
  expected.insert(expected.end(), 23, 0x00);
  expected.insert(expected.end(), {0xEA, 0x15});
  const Bytes message = BuildZentapStreamStart(3, 59925);
  EXPECT_EQ(message.size(), kZentapStreamStartLength);
  EXPECT_TRUE(SameBytes(message, expected));
}

TEST(ZentapCommandTest, StopAndReset) {
  EXPECT_TRUE(SameBytes(BuildZentapStreamStop(2),
                        Golden({Ascii("Zentap_Solvinetra_Con"), {0x01, '1', 0x00, 0x01, 0x02}})));
  // The '1', 0x00, 0x01, d group from the single stop appears for d = 1 to 4 in turn, followed by
  // a closing group.
  EXPECT_TRUE(SameBytes(BuildZentapAllStreamsStop(),
                        Golden({Ascii("Zentap_Solvinetra_Con"),
                                {0x01, '1',  0x00, 0x01, 0x01, '1',  0x00, 0x01, 0x02, '1', 0x00,
                                 0x01, 0x03, '1',  0x00, 0x01, 0x04, 0x03, 0x00, 0x01, 0x00}})));
  EXPECT_TRUE(SameBytes(BuildZentapReset(), Golden({Ascii("Zentap_Solvinetra_Res"),
                                                    {0x01, 0x01, 0x00, 0x02, 0x01, 0xFF}})));
  EXPECT_EQ(BuildZentapStreamStop(1).size(), kZentapStreamStopLength);
  EXPECT_EQ(BuildZentapAllStreamsStop().size(), kZentapAllStreamsStopLength);
  EXPECT_EQ(BuildZentapReset().size(), kZentapResetLength);
}

TEST(DeviceFamilyTest, AboveSevenFourZeroOneIsZentap) {
  // The split falls between 7401 and 7402: zero and anything up to 7401 belong to the other
  // family.
  EXPECT_FALSE(IsZentapFamily(0));
  EXPECT_FALSE(IsZentapFamily(7316));
  EXPECT_FALSE(IsZentapFamily(7401));
  EXPECT_TRUE(IsZentapFamily(7402));
}

}  // namespace
}  // namespace quadctl
