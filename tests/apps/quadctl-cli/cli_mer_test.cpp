/*
 * Tests how a capture's MER is measured and shown. The mask comes from the --mask option first,
 * then from the constellation in a TPS-locked read, then from the default. The results are printed
 * as text and as JSON. Capture16Qam gives every point the same error of one unit, so the expected
 * figures can be worked out by hand.
 */
#include "apps/quadctl-cli/cli_mer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "apps/quadctl-cli/cli_json.h"
#include "apps/quadctl-cli/cli_options.h"
#include "apps/quadctl-cli/cli_text.h"
#include "apps/quadctl-cli/cli_view.h"

namespace quadctl::link {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// 512 points on the 16QAM ideal points, one sample unit off in x.
ConstellationCapture Capture16Qam() {
  ConstellationCapture c;
  // 32 rounds of 4 × 4 points give 512 points.
  for (int r = 0; r < 32; ++r) {
    for (int x : {-81, -27, 27, 81}) {
      for (int y : {-81, -27, 27, 81}) c.samples.push_back({x + 1, y});
    }
  }
  return c;
}

// Only the given demodulator is filled in, and only the TPS decoder lock flag is set, so its
// constellation counts as received.
ReadResult LockedRead(int demod, int constellation) {
  ReadResult read;
  DemodStatus& st = read.demods[static_cast<std::size_t>(demod - 1)];
  st.present = st.powered = true;
  st.lockFlags = kLockTpsDecoder;
  st.tps.constellation = constellation;
  return read;
}

TEST(CliMer, TheMaskComesFromTheOptionThenTheReceivedTpsThenDefaults) {
  EXPECT_FALSE(ParseCliArguments({"capture"}).commands.at(0).maskGiven);
  const CliCommand c = ParseCliArguments({"capture", "--mask", "qpsk"}).commands.at(0);
  EXPECT_TRUE(c.maskGiven);
  // "qpsk" parses to mask 0.
  EXPECT_EQ(c.mask, 0);

  ReadResult read = LockedRead(2, 1);
  EXPECT_EQ(ReceivedConstellation(read, 2), 1);
  // Demodulator 1 was left at its default state, so it has no received constellation.
  EXPECT_EQ(ReceivedConstellation(read, 1), std::nullopt);
  read.demods[1].tps.constellation = 3;  // reserved
  EXPECT_EQ(ReceivedConstellation(read, 2), std::nullopt);
  read = LockedRead(2, 1);
  // A constellation read without the TPS lock is not trusted.
  read.demods[1].lockFlags = 0;
  EXPECT_EQ(ReceivedConstellation(read, 2), std::nullopt);

  const ConstellationCapture capture = Capture16Qam();
  const CaptureMer received = MeasureCaptureMer(capture, std::nullopt, 1);
  EXPECT_EQ(MerMaskText(received), "16QAM (received TPS)");
  // By hand: mean ideal energy 2 * (27^2 + 81^2) / 2 = 7290 against an error of 1: 38.6 dB.
  EXPECT_EQ(received.error.mer_db, 38.6);
  // The option's 2 takes priority over the received 1.
  EXPECT_EQ(MerMaskText(MeasureCaptureMer(capture, 2, 1)), "64QAM (mask option)");
  // With neither option nor received TPS, the default is 64QAM.
  EXPECT_EQ(MerMaskText(MeasureCaptureMer(capture, std::nullopt, std::nullopt)), "64QAM (default)");
}

TEST(CliMer, CaptureTextAndJson) {
  Outcome o;
  o.cycle = CycleKind::Capture;
  o.capture = CaptureResult{.demod = 2, .bytes = 2048, .decoded = Capture16Qam()};
  const CaptureMer mer = MeasureCaptureMer(o.capture->decoded, std::nullopt, 1);
  std::ostringstream events;
  CliView view(events);
  std::ostringstream text;
  PrintOutcomeText(text, o, view, nullptr, &mer);
  EXPECT_TRUE(Has(text.str(),
                  "points: 512\nmer: MER 38.6 dB   EVM 0.9 %\n"
                  "mer-mask: 16QAM (received TPS)\n"))
      << text.str();

  JsonExtras extras;
  extras.mer = &mer;
  EXPECT_TRUE(Has(OutcomeJson(o, extras),
                  "\"points\":512,\"merDb\":38.6,\"evmPercent\":0.9,\"merPoints\":512,"
                  "\"merMask\":\"16QAM\",\"merMaskSource\":\"received TPS\"}"))
      << OutcomeJson(o, extras);

  // Ten points are too few to measure, so the figures come out as JSON null while the point count
  // is still given.
  o.capture->decoded.samples.resize(10);
  const CaptureMer few = MeasureCaptureMer(o.capture->decoded, 0, std::nullopt);
  extras.mer = &few;
  EXPECT_TRUE(Has(OutcomeJson(o, extras), "\"merDb\":null,\"evmPercent\":null,\"merPoints\":10,"));
}

}  // namespace
}  // namespace quadctl::link
