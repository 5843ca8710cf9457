// The sample stream read the way the controller reads a capture: blocks of 1460 bytes, payload
// joined, records between zero markers, alignment guessed from the byte counts.
#include "sample_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace unitsim {
namespace {

struct Decoded {
  std::size_t record_length = 0;
  std::vector<std::pair<int, int>> points;
  int offset = -1;
};

Decoded DecodeLikeTheController(const std::vector<uint8_t>& capture) {
  std::vector<uint8_t> p;
  const std::size_t blocks = std::min<std::size_t>(capture.size() / 1460, 15);
  for (std::size_t b = 0; b < blocks; ++b) {
    p.insert(p.end(), capture.begin() + b * 1460, capture.begin() + b * 1460 + 1428);
  }
  auto zero_group = [&](std::size_t i) {
    return i + 4 <= p.size() && p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 0;
  };
  std::size_t i = 0;
  while (i + 4 <= p.size() && !zero_group(i)) i += 4;
  i += 4;
  while (i < p.size() && p[i] == 0) ++i;
  Decoded d;
  const std::size_t start = i;
  while (i + 4 <= p.size()) {
    const bool marker = zero_group(i);
    i += 4;
    if (marker) break;
  }
  d.record_length = i - start;
  if (d.record_length <= 8) return d;
  const std::size_t m = (d.record_length - 8) / 2;
  std::size_t a = 0;
  std::size_t b = 0;
  for (std::size_t k = 0; k < m; ++k) {
    a += p[start + 2 * k] > 200;
    b += p[start + 2 * k + 1] > 200;
  }
  d.offset = a >= b ? 1 : 0;
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t at = start + d.offset + 2 * k;
    d.points.emplace_back(static_cast<int8_t>(p[at]), static_cast<int8_t>(p[at + 1]));
  }
  return d;
}

SampleSource Source(int constellation, double snr_db, bool locked = true) {
  SampleSource source;
  source.demod = 2;
  source.seed = 11;
  source.reception.locked = locked;
  source.reception.constellation = constellation;
  source.reception.snr_db = snr_db;
  return source;
}

std::vector<uint8_t> Capture(const SampleSource& source, uint64_t first, std::size_t count) {
  std::vector<uint8_t> capture;
  for (uint64_t s = first; s < first + count; ++s) {
    const auto datagram = BuildSampleDatagram(source, s);
    capture.insert(capture.end(), datagram.begin(), datagram.end());
  }
  return capture;
}

int DistanceToGrid(int value, const std::vector<int>& levels) {
  int best = 1000;
  for (int level : levels) best = std::min(best, std::abs(value - level));
  return best;
}

TEST(SampleStream, DatagramsAreFramedWithMarkersAndAFullRecord) {
  const SampleSource source = Source(2, 21.0);
  const auto first = BuildSampleDatagram(source, 0);
  ASSERT_EQ(first.size(), 1460u);
  EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 4), std::vector<uint8_t>(4, 0));
  EXPECT_NE(first[4], 0) << "the record starts right after the marker";
  EXPECT_EQ(first[1428 + 3], 0) << "trailer starts with the sequence number";
  EXPECT_EQ(BuildSampleDatagram(source, 5)[1428 + 3], 5);

  const Decoded d = DecodeLikeTheController(Capture(source, 0, 23));
  EXPECT_EQ(d.record_length, kFramePairs * 2 + 8);
  EXPECT_EQ(d.points.size(), kFramePairs);
  EXPECT_EQ(d.offset, 0);
}

TEST(SampleStream, ACaptureJoiningMidFrameFindsTheNextFrame) {
  const Decoded d = DecodeLikeTheController(Capture(Source(1, 20.0), 2, 23));
  EXPECT_EQ(d.points.size(), kFramePairs);
  EXPECT_EQ(d.offset, 0);
}

TEST(SampleStream, PointsClusterOnTheReferencePositionsOfEachConstellation) {
  for (int c = 0; c < 3; ++c) {
    const std::vector<int> levels = ConstellationLevels(c);
    const Decoded d = DecodeLikeTheController(Capture(Source(c, 24.0), 0, 23));
    ASSERT_EQ(d.offset, 0) << "constellation " << c;
    std::size_t near = 0;
    for (const auto& [x, y] : d.points) {
      near += DistanceToGrid(x, levels) <= 12 && DistanceToGrid(y, levels) <= 12;
    }
    EXPECT_GT(near, d.points.size() * 95 / 100) << "constellation " << c;
  }
}

TEST(SampleStream, NoiseGrowsAsSnrFalls) {
  auto spread = [](double snr) {
    const std::vector<int> levels = ConstellationLevels(2);
    const Decoded d = DecodeLikeTheController(Capture(Source(2, snr), 0, 23));
    double sum = 0;
    for (const auto& [x, y] : d.points) sum += DistanceToGrid(x, levels);
    return sum / static_cast<double>(d.points.size());
  };
  EXPECT_LT(spread(24.0), spread(18.0));
  EXPECT_LT(spread(18.0), spread(12.0));
}

TEST(SampleStream, SamplesAreNeverZeroEvenWithoutLock) {
  const auto pairs = BuildFrameSamples(Source(0, 0.0, false), 3);
  EXPECT_EQ(pairs.size(), 2 * kFramePairs);
  EXPECT_EQ(std::count(pairs.begin(), pairs.end(), 0), 0);
  // Clean QPSK has hardly any values in -55..-1; the record must still decode at offset 0.
  const Decoded d = DecodeLikeTheController(Capture(Source(0, 40.0), 0, 23));
  EXPECT_EQ(d.offset, 0);
}

}  // namespace
}  // namespace unitsim
