/*
 * Checks FindTpsMismatch, which compares received TPS values against programmed ones in a decoded
 * status block, and the text built from its result. Each test edits a copy of the Matching bytes,
 * decodes them for demodulator 1 and compares the list of differences. Each entry in that list
 * holds the field, the received value and the programmed value, in field order. The last test
 * confirms that BuildPanelReport appends TpsMismatchLine as the final memo line.
 */
#include "status/tps_mismatch.h"

#include <gtest/gtest.h>

#include "status/status_decoder.h"
#include "status/status_report.h"
#include "status_block_builder.h"

namespace quadctl {
namespace {

using test::ReadDataBuilder;

// Programmed 64QAM, HP 3/4, GI 1/4, 8k, and received exactly that with every lock flag set.
ReadDataBuilder Matching() {
  ReadDataBuilder data;
  data.Powered(1).Set(1, 115, 1).Set(1, 124, 2);
  data.Set(1, 4, 0x02 | (3 << 2) | 0x10).Set(1, 5, 0x02).Set(1, 6, 0x0F);
  return data;
}

// Every test decodes with the same arguments, so only the edited bytes change the result.
std::vector<TpsDifference> Mismatch(const ReadDataBuilder& data) {
  return FindTpsMismatch(DecodeStatusBlock(data.bytes(), 1, 0x0F));
}

// Four fields differ after the edit, but the list empties once the TPS decoder lock is dropped, so
// differences are reported only under that lock.
TEST(TpsMismatchTest, NothingWithoutTpsLockOrWhenReceivedAsProgrammed) {
  EXPECT_TRUE(Mismatch(Matching()).empty());
  ReadDataBuilder other = Matching();
  other.Set(1, 4, 0x01).Set(1, 5, 0x00);  // 16QAM, HP 1/2, GI 1/32, 2k
  EXPECT_EQ(Mismatch(other).size(), 4u);
  other.Set(1, 6, 0x0E);  // everything locked but the TPS decoder
  EXPECT_TRUE(Mismatch(other).empty());
}

// With guard and FFT programmed as automatic, received values that differ from the matching ones
// produce no entry.
TEST(TpsMismatchTest, AutomaticGuardAndFftNeverDiffer) {
  ReadDataBuilder data = Matching();
  data.Set(1, 115, 2).Set(1, 116, 4);
  data.Set(1, 4, 0x02);  // GI 1/32, 2k
  EXPECT_TRUE(Mismatch(data).empty());
}

// The line names each received value first and then the programmed one in "(set ...)", following
// the list's field order.
TEST(TpsMismatchTest, EachFieldInOrderWithBothValues) {
  ReadDataBuilder data = Matching();
  data.Set(1, 4, 0x01 | (2 << 2) | 0x10);  // 16QAM, GI 1/8, 8k
  EXPECT_EQ(Mismatch(data), (std::vector<TpsDifference>{{TpsField::Constellation, 1, 2},
                                                        {TpsField::GuardInterval, 2, 3}}));
  data.Set(1, 4, 0x00 | (3 << 2)).Set(1, 5, 0x04);  // QPSK, GI 1/4, 2k; HP 7/8
  const std::vector<TpsDifference> all = Mismatch(data);
  EXPECT_EQ(all, (std::vector<TpsDifference>{{TpsField::Constellation, 0, 2},
                                             {TpsField::HpCodeRate, 4, 2},
                                             {TpsField::TransmissionMode, 0, 1}}));
  EXPECT_EQ(TpsMismatchLine(all),
            " TPS differs: QPSK (set 64QAM), HP 7/8 (set HP 3/4), 2k (set 8k)");
}

// A rate code with no name prints as "HP h" followed by two hex digits, and an empty list gives an
// empty line.
TEST(TpsMismatchTest, AReceivedRateOfFiveToSevenIsNoRate) {
  ReadDataBuilder data = Matching();
  data.Set(1, 5, 0x05);
  EXPECT_EQ(TpsMismatchLine(Mismatch(data)), " TPS differs: HP h05 (set HP 3/4)");
  EXPECT_EQ(TpsValueText(TpsField::HpCodeRate, 7), "HP h07");
  EXPECT_EQ(TpsMismatchLine({}), "");
}

// The memo for a differing block equals the matching block's memo with one TPS line added at the
// end.
TEST(TpsMismatchTest, ThePanelMemoEndsWithTheLine) {
  ReadDataBuilder data = Matching();
  const FixedRegionalFormats formats;
  const DemodStatus same = DecodeStatusBlock(data.bytes(), 1, 0x0F);
  const std::vector<std::string> before = *BuildPanelReport(same, formats).memoLines;
  data.Set(1, 4, 0x01 | (2 << 2) | 0x10);
  const DemodStatus differs = DecodeStatusBlock(data.bytes(), 1, 0x0F);
  std::vector<std::string> expected = before;
  expected.push_back(" TPS differs: 16QAM (set 64QAM), GI 1/8 (set GI 1/4)");
  EXPECT_EQ(*BuildPanelReport(differs, formats).memoLines, expected);
}

}  // namespace
}  // namespace quadctl
