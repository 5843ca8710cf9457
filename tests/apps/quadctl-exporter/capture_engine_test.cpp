#include "apps/quadctl-exporter/capture_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quadctl::exporter {
namespace {

constexpr std::int64_t kSecond = 1'000'000;

ExporterConfig CapturedUnits() {
  ExporterConfig config;
  config.tsPort = 47403;
  config.captureIntervalMs = 60'000;
  config.units = {UnitConfig{"a", "127.0.0.2", 0x7F000002, 47311, 3, {1, 3}},
                  UnitConfig{"b", "127.0.0.3", 0x7F000003, 47311, 6, {}},
                  UnitConfig{"c", "127.0.0.4", 0x7F000004, 47311, 9, {2}}};
  return config;
}

CaptureFacts Nqnet(std::size_t, int) {
  return {};
}

// One capture at a time over the fleet, each stream stopped whatever arrived, each demodulator
// once per interval; samples from another address never count.
TEST(CaptureEngineTest, CapturesTheNamedDemodulatorsOneAfterAnother) {
  CaptureEngine engine(CapturedUnits(), 0);
  EXPECT_TRUE(engine.TakeDue(CaptureEngine::kFirstRoundUs - 1, Nqnet).empty());
  auto out = engine.TakeDue(CaptureEngine::kFirstRoundUs, Nqnet);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].unit, 0u);
  EXPECT_EQ(out[0].bytes, BuildSendTs(47403, 1));
  std::int64_t t = CaptureEngine::kFirstRoundUs;
  const Bytes datagram(1460, 0x11);
  engine.OnSample(0x7F000004, datagram, t + 10);  // unit c streams nothing yet
  for (int i = 0; i < 23; ++i) engine.OnSample(0x7F000002, datagram, t += 1000);
  EXPECT_EQ(engine.NextWakeUs(), 0) << "enough bytes: the capture ends at once";
  out = engine.TakeDue(t, Nqnet);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].bytes, BuildStopTs(47403));
  EXPECT_EQ(out[1].bytes, BuildSendTs(47403, 3));
  const auto results = engine.TakeResults();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].capture.demod, 1);
  EXPECT_EQ(results[0].capture.bytes, 23 * datagram.size());
  EXPECT_FALSE(results[0].error.HasFigures());  // no constellation in these bytes
  // Demodulator 3 sends nothing: a second of silence ends it, then unit c's turn.
  out = engine.TakeDue(t + CaptureEngine::kSilenceUs, Nqnet);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].unit, 2u);
  EXPECT_EQ(out[1].bytes, BuildSendTs(47403, 2));
  out = engine.TakeDue(t + 3 * CaptureEngine::kLimitUs, Nqnet);
  ASSERT_EQ(out.size(), 1u);  // unit c's stop, and nothing more before the next interval
  EXPECT_EQ(engine.NextWakeUs(), CaptureEngine::kFirstRoundUs + 60 * kSecond);
}

TEST(CaptureEngineTest, ZentapUnitsGetTheirOwnStreamMessages) {
  ExporterConfig config = CapturedUnits();
  config.units.resize(1);
  CaptureEngine engine(config, 0);
  const auto zentap = [](std::size_t, int) { return CaptureFacts{true, ConstellationMask::kQpsk}; };
  auto out = engine.TakeDue(CaptureEngine::kFirstRoundUs, zentap);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, BuildZentapStreamStart(1, 47403));
  out = engine.TakeDue(CaptureEngine::kFirstRoundUs + CaptureEngine::kLimitUs, zentap);
  EXPECT_EQ(out[0].bytes, BuildZentapStreamStop(1));
}

// Twelve silent demodulators take 12 s, more than the 10 s interval: each waits at most once, and
// every unit's next round follows as soon as its last capture ends, with no pause in between.
TEST(CaptureEngineTest, ARoundLongerThanTheIntervalDelaysTheNextInsteadOfQueueingIt) {
  ExporterConfig config = CapturedUnits();
  config.captureIntervalMs = 10'000;
  for (UnitConfig& unit : config.units) unit.capture = {1, 2, 3, 4};
  CaptureEngine engine(config, 0);
  std::size_t mostWaiting = 0;
  int starts = 0;
  for (std::int64_t t = 0; t <= 200 * kSecond; t += kSecond / 10) {
    for (const CaptureMessage& m : engine.TakeDue(t, Nqnet)) {
      if (m.bytes != BuildStopTs(47403)) ++starts;
    }
    mostWaiting = std::max(mostWaiting, engine.Waiting());
  }
  EXPECT_LE(mostWaiting, 11u);
  // A capture ends after a second of silence: back to back from 5 s on.
  EXPECT_EQ(starts, 196);
  EXPECT_GE(engine.NextWakeUs(), 200 * kSecond);
}

// A capture cut short (a reload, the end) still stops its stream, in its unit's family.
TEST(CaptureEngineTest, AbandoningTheRunningCaptureStopsItsStream) {
  ExporterConfig config = CapturedUnits();
  CaptureEngine engine(config, 0);
  EXPECT_TRUE(engine.Abandon().empty());
  const auto zentap = [](std::size_t, int) {
    return CaptureFacts{true, ConstellationMask::k64Qam};
  };
  ASSERT_EQ(engine.TakeDue(CaptureEngine::kFirstRoundUs, zentap).size(), 1u);
  EXPECT_EQ(engine.Waiting(), 2u);
  const auto out = engine.Abandon();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].address, 0x7F000002u);
  EXPECT_EQ(out[0].bytes, BuildZentapStreamStop(1));
  EXPECT_EQ(engine.Waiting(), 0u);
  EXPECT_TRUE(engine.TakeResults().empty());
}

}  // namespace
}  // namespace quadctl::exporter
