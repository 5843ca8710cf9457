// The sample stream as the controller sees it: captures of whole datagrams decoded by the
// controller's own decoder and plotted through its own point and mask geometry.
#include "sample_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "config/program_encoder.h"
#include "measuring/constellation_capture.h"
#include "measuring/constellation_mask.h"
#include "measuring/modulation_error.h"

namespace unitsim {
namespace {

// What the controller gathers: it stops at the first total of 32 768 bytes or more.
constexpr std::size_t kCaptureDatagrams = 23;

SampleSource Source(int constellation, double snr_db, bool locked = true) {
  SampleSource source;
  source.demod = 2;
  source.seed = 11;
  source.reception.locked = locked;
  source.reception.constellation = constellation;
  source.reception.snr_db = snr_db;
  return source;
}

std::vector<uint8_t> Capture(const SampleSource& source, uint64_t first,
                             std::size_t count = kCaptureDatagrams) {
  std::vector<uint8_t> capture;
  for (uint64_t s = first; s < first + count; ++s) {
    const auto datagram = BuildSampleDatagram(source, s);
    capture.insert(capture.end(), datagram.begin(), datagram.end());
  }
  return capture;
}

struct Plotted {
  std::vector<double> distances;  // from each point to the nearest reference cross of the mask
  std::size_t on_an_axis = 0;     // a coordinate of 0: only zero-run bytes give one
  std::size_t points() const { return distances.size(); }
  double Share(double radius = 10.0) const {
    const auto n =
        std::count_if(distances.begin(), distances.end(), [&](double d) { return d <= radius; });
    return distances.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(points());
  }
  double Mean() const {
    double sum = 0.0;
    for (double d : distances) sum += d;
    return distances.empty() ? 0.0 : sum / static_cast<double>(points());
  }
};

Plotted Plot(const quadctl::ConstellationCapture& decoded, int mask) {
  std::vector<quadctl::CanvasPoint> crosses;
  const auto drawing = quadctl::DrawConstellationMask(mask);
  // Two lines per cross; the horizontal one runs from x - 4 to x + 4.
  for (std::size_t i = 0; i < drawing.reference_crosses.size(); i += 2) {
    const auto& line = drawing.reference_crosses[i];
    crosses.push_back({line.from.x + 4, line.from.y});
  }
  Plotted p;
  for (const quadctl::ConstellationSample& s : decoded.samples) {
    const quadctl::CanvasLine dot = quadctl::PlotConstellationPoint(s.x, s.y);
    const double x = (dot.from.x + dot.to.x) / 2.0;
    const double y = (dot.from.y + dot.to.y) / 2.0;
    double nearest = 1e9;
    for (const auto& c : crosses) nearest = std::min(nearest, std::hypot(x - c.x, y - c.y));
    p.distances.push_back(nearest);
    p.on_an_axis += s.x == 0 || s.y == 0;
  }
  return p;
}

TEST(SampleStream, ZeroBytesAppearOnlyInTheRunsThatOpenAndCloseAFrame) {
  const SampleSource source = Source(2, 21.0);
  for (uint64_t sequence = 0; sequence < 2 * kFrameDatagrams; ++sequence) {
    const auto d = BuildSampleDatagram(source, sequence);
    ASSERT_EQ(d.size(), 1460u);
    const std::size_t part = sequence % kFrameDatagrams;
    const std::size_t opening = part < kOpeningRuns.size() ? kOpeningRuns[part] : 0;
    const std::size_t closing = part == kFrameDatagrams - 1 ? kClosingRun : 0;
    for (std::size_t i = 0; i < kSamplePayload; ++i) {
      const bool in_run = i < opening || i >= kSamplePayload - closing;
      ASSERT_EQ(d[i] == 0, in_run) << "datagram " << sequence << " byte " << i;
    }
    EXPECT_EQ(d[kSamplePayload + 3], static_cast<uint8_t>(sequence))
        << "trailer starts with the sequence number";
  }
}

TEST(SampleStream, ACaptureDecodesToOneRecordOverTheWholeFrameWhereverItJoinsTheFirstFour) {
  const SampleSource source = Source(2, 21.0);
  for (uint64_t join = 0; join < kOpeningRuns.size(); ++join) {
    SCOPED_TRACE(join);
    const auto decoded = quadctl::DecodeConstellationCapture(Capture(source, join));
    ASSERT_EQ(decoded.blocks_used, 15u);
    EXPECT_TRUE(decoded.closing_marker_found);
    EXPECT_EQ(decoded.record_start, kOpeningRuns[join]);
    // The record ends at the frame's closing run, the last 8 bytes of the 15th block or earlier.
    const std::size_t frame_end = (kFrameDatagrams - join) * kSamplePayload;
    EXPECT_GE(decoded.record_start + decoded.record_length, frame_end - kClosingRun);
    EXPECT_LE(decoded.record_start + decoded.record_length, frame_end);
    EXPECT_EQ((decoded.record_start + decoded.pair_offset) % 2, 0u) << "pairs start as sent";
    const Plotted p = Plot(decoded, 2);
    EXPECT_GE(p.points(), (kFrameDatagrams - join) * kDatagramPairs - 10);
    EXPECT_GE(p.Share(), 0.98);
    EXPECT_LE(p.on_an_axis, 8u) << "only the few zero bytes of the shorter opening runs";
  }
  const auto first = quadctl::DecodeConstellationCapture(Capture(source, 0));
  EXPECT_EQ(first.samples.size(), 10702u) << "all but the runs and the record's tail";
}

TEST(SampleStream, ACaptureJoiningLaterFindsTheNextFrame) {
  const auto decoded = quadctl::DecodeConstellationCapture(Capture(Source(1, 21.0), 6));
  EXPECT_EQ(decoded.record_start, (kFrameDatagrams - 6) * kSamplePayload + kOpeningRuns[0]);
  EXPECT_EQ((decoded.record_start + decoded.pair_offset) % 2, 0u);
  const Plotted p = Plot(decoded, 1);
  EXPECT_GE(p.points(), 5 * kDatagramPairs);
  EXPECT_GE(p.Share(), 0.98);
}

// Over a full drift period at the top of the band, where the S/N is lowest.
TEST(SampleStream, AHealthyDemodulatorPutsNearlyEveryPointOnItsCross) {
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    quadctl::ChannelSlot slot;
    slot.Frequency = 85;
    slot.Constellation = c;
    DemodState state;
    state.block = quadctl::EncodeProgramBlock(kProgramModeBits, slot, 46000.0);
    double lowest_snr = 100.0;
    double worst_share = 1.0;
    for (int64_t ms = 0; ms < 48000; ms += 2000) {
      SampleSource source;
      source.demod = 1;
      source.seed = 5;
      source.reception = MeasureReception(state, 1, ms, source.seed);
      ASSERT_TRUE(source.reception.locked);
      lowest_snr = std::min(lowest_snr, source.reception.snr_db);
      const Plotted p = Plot(quadctl::DecodeConstellationCapture(Capture(source, 0)), c);
      EXPECT_GE(p.points(), 10000u);
      worst_share = std::min(worst_share, p.Share());
    }
    EXPECT_LT(lowest_snr, 21.0 - 0.5 * c) << "the sweep reached the low end of the drift";
    EXPECT_GE(worst_share, 0.98) << "at " << lowest_snr << " dB";
    RecordProperty("worst_share_" + std::to_string(c), std::to_string(worst_share));
  }
}

TEST(SampleStream, TheCloudWidensVisiblyAsTheSnrFalls) {
  auto plot = [](int c, double snr) {
    return Plot(quadctl::DecodeConstellationCapture(Capture(Source(c, snr), 0)), c);
  };
  const Plotted good = plot(2, 24.0);
  const Plotted fair = plot(2, 18.0);
  const Plotted poor = plot(2, 12.0);
  EXPECT_LT(good.Mean() * 1.5, fair.Mean());
  EXPECT_LT(fair.Mean() * 1.5, poor.Mean());
  EXPECT_LT(poor.Share(), 0.8) << "a poor 64QAM channel smears over its cells";
  // Within a quarter of the spacing of the crosses: 64QAM smears at an S/N at which the sparser
  // constellations still show separate clouds.
  EXPECT_LT(poor.Share(26 / 4.0), 0.5);
  EXPECT_GE(plot(1, 12.0).Share(54 / 4.0), 0.7);
  EXPECT_GE(plot(0, 12.0).Share(120 / 4.0), 0.99);
}

TEST(SampleStream, SamplesAreNeverZeroAndTheAlignmentHoldsEvenForCleanOrUnlockedStreams) {
  const auto unlocked = BuildDatagramSamples(Source(0, 0.0, false), 3);
  EXPECT_EQ(unlocked.size(), 2 * kDatagramPairs);
  EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), 0), 0);
  // Clean QPSK has hardly any values in -55..-1 to count; the pairs must still come out whole.
  for (const bool locked : {true, false}) {
    for (uint64_t join = 0; join < kOpeningRuns.size(); ++join) {
      const auto d = quadctl::DecodeConstellationCapture(Capture(Source(0, 40.0, locked), join));
      EXPECT_EQ((d.record_start + d.pair_offset) % 2, 0u) << locked << " " << join;
    }
  }
}

// What a measuring receiver makes of the stream: the MER of a capture is the set S/N plus the
// display margin, over the range where few points cross a decision boundary (below it they
// raise the MER) and the centre points of the zero runs a record crosses stay a small share of
// the error (above it they cap it), wherever the capture joins the first datagrams.
TEST(SampleStream, TheMerOfACaptureIsTheSnrPlusTheMarginOverTheUsableRange) {
  struct Range {
    int constellation;
    double lowest_db;
    double highest_db;
  };
  for (const Range range : {Range{0, 2.0, 12.0}, Range{1, 8.0, 20.0}, Range{2, 14.0, 24.0}}) {
    for (double snr = range.lowest_db; snr <= range.highest_db; snr += 2.0) {
      for (uint64_t join : {0, 2}) {
        const auto decoded =
            quadctl::DecodeConstellationCapture(Capture(Source(range.constellation, snr), join));
        const auto error = quadctl::MeasureModulationError(
            decoded.samples, static_cast<quadctl::ConstellationMask>(range.constellation));
        ASSERT_TRUE(error.HasFigures());
        EXPECT_NEAR(*error.mer_db, snr + kDisplayMarginDb, 0.5)
            << "constellation " << range.constellation << " at " << snr << " dB, join " << join;
      }
    }
  }
  // Below the range 64QAM points land on neighbouring references: the MER no longer follows.
  const auto poor = quadctl::DecodeConstellationCapture(Capture(Source(2, 6.0), 0));
  EXPECT_GT(
      *quadctl::MeasureModulationError(poor.samples, quadctl::ConstellationMask::k64Qam).mer_db,
      6.0 + kDisplayMarginDb + 3.0);
}

}  // namespace
}  // namespace unitsim
