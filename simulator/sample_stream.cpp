#include "sample_stream.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "noise.h"

namespace unitsim {
namespace {

// A reader that guesses the pair alignment counts bytes above 200 unsigned: -55..-1 signed.
bool SlightlyNegative(int8_t value) {
  return value >= -55 && value <= -1;
}
// Spread of the cloud when nothing is locked.
constexpr double kUnlockedSigma = 45.0;

// Rounding to whole sample units adds noise of its own, spread evenly over one unit: a variance
// of 1/12 per axis, independent of the Gaussian part once that is wider than about half a unit.
constexpr double kRoundingVariance = 1.0 / 12.0;

int8_t ToSample(double value) {
  const long rounded = std::clamp(std::lround(value), -128L, 127L);
  return static_cast<int8_t>(rounded == 0 ? 1 : rounded);
}

std::size_t OpeningRun(std::size_t part) {
  return part < kOpeningRuns.size() ? kOpeningRuns[part] : 0;
}

std::size_t ClosingRun(std::size_t part) {
  return part + 1 == kFrameDatagrams ? kClosingRun : 0;
}

// Swaps I and Q of pairs (a point of a square constellation stays on it) until more pairs have a
// slightly negative Q than a slightly negative I. `pairs` holds I, Q, I, Q ...
void SettleAlignment(std::span<int8_t> pairs) {
  auto count = [&](std::size_t offset) {
    long n = 0;
    for (std::size_t i = offset; i < pairs.size(); i += 2) n += SlightlyNegative(pairs[i]);
    return n;
  };
  long negative_i = count(0);
  long negative_q = count(1);
  for (std::size_t i = 0; i + 1 < pairs.size() && negative_i >= negative_q; i += 2) {
    if (SlightlyNegative(pairs[i]) && !SlightlyNegative(pairs[i + 1])) {
      std::swap(pairs[i], pairs[i + 1]);
      --negative_i;
      ++negative_q;
    }
  }
  if (negative_i < negative_q || pairs.size() < 2) return;
  // Nothing left to swap (a clean QPSK record): one stray point settles it.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (!SlightlyNegative(pairs[i + 1])) {
      pairs[i + 1] = -40;
      return;
    }
  }
  pairs[0] = 40;
}

void PutBigEndian32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

std::vector<int> ConstellationLevels(int constellation) {
  switch (constellation) {
    case 0:
      return {-60, 60};
    case 1:
      return {-81, -27, 27, 81};
    default:
      return {-91, -65, -39, -13, 13, 39, 65, 91};
  }
}

double SampleNoiseSigma(const Reception& reception) {
  if (!reception.locked) return kUnlockedSigma;
  const std::vector<int> levels = ConstellationLevels(reception.constellation);
  double energy = 0.0;
  for (int level : levels) energy += static_cast<double>(level) * level;
  energy = 2.0 * energy / static_cast<double>(levels.size());  // per symbol, both axes
  const double snr = std::pow(10.0, (reception.snr_db + kDisplayMarginDb) / 10.0);
  return std::sqrt(energy / (2.0 * snr));
}

std::vector<int8_t> BuildDatagramSamples(const SampleSource& source, uint64_t sequence) {
  const Reception& r = source.reception;
  const std::vector<int> levels = ConstellationLevels(r.constellation);
  // The Gaussian part leaves room for the rounding's share, so that the spread of the whole
  // samples, and with it a measured MER, is the one SampleNoiseSigma gives.
  const double spread = SampleNoiseSigma(r);
  const double sigma = std::sqrt(std::max(spread * spread - kRoundingVariance, 0.0));
  std::vector<int8_t> pairs(2 * kDatagramPairs);
  for (std::size_t k = 0; k < kDatagramPairs; ++k) {
    const uint64_t key = Mix(source.seed, static_cast<uint64_t>(source.demod), sequence, k);
    double i = 0.0;
    double q = 0.0;
    if (r.locked) {
      i = levels[Mix(key, 1) % levels.size()];
      q = levels[Mix(key, 2) % levels.size()];
    }
    pairs[2 * k] = ToSample(i + sigma * Gaussian(Mix(key, 3)));
    pairs[2 * k + 1] = ToSample(q + sigma * Gaussian(Mix(key, 4)));
  }
  // Only the pairs the zero runs leave whole count; a lone Q after an odd run counts on the
  // side that needs it, since a record starting there reads the pairs from its second byte.
  const std::size_t part = static_cast<std::size_t>(sequence % kFrameDatagrams);
  const std::size_t first = (OpeningRun(part) + 1) / 2;
  const std::size_t last = (kSamplePayload - ClosingRun(part)) / 2;
  SettleAlignment(std::span<int8_t>(pairs).subspan(2 * first, 2 * (last - first)));
  return pairs;
}

std::vector<uint8_t> BuildSampleDatagram(const SampleSource& source, uint64_t sequence) {
  const std::size_t part = static_cast<std::size_t>(sequence % kFrameDatagrams);
  const std::vector<int8_t> pairs = BuildDatagramSamples(source, sequence);
  std::vector<uint8_t> datagram(kSampleDatagramLength, 0);
  const std::size_t begin = OpeningRun(part);
  const std::size_t end = kSamplePayload - ClosingRun(part);
  for (std::size_t i = begin; i < end; ++i) datagram[i] = static_cast<uint8_t>(pairs[i]);
  // Trailer: sequence number, demodulator, constellation, part of the frame.
  PutBigEndian32(datagram, kSamplePayload, static_cast<uint32_t>(sequence));
  datagram[kSamplePayload + 4] = static_cast<uint8_t>(source.demod);
  datagram[kSamplePayload + 5] = static_cast<uint8_t>(source.reception.constellation);
  datagram[kSamplePayload + 6] = static_cast<uint8_t>(part);
  return datagram;
}

}  // namespace unitsim
