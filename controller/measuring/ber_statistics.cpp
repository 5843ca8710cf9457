/*
 * Keeps the measuring window's bit-error statistics. Reset sets every extreme, the average and the
 * accumulator to start values and seeds each series with one point. Each AddSample then appends
 * one point to all three series, updates the extremes and the running average, and rewrites the
 * label texts through UpdateStatisticLines. After 1200 samples the next call ends with a Reset,
 * and reset_count_ rises on every reset so the chart widgets start over.
 */
#include "measuring/ber_statistics.h"

#include <utility>

#include "common/number_format.h"

namespace quadctl {
namespace {

// A Viterbi value between 1e-7 and 0.1 replaces both start extremes, and a Reed-Solomon value
// between 1e-9 and 0.01 replaces both of its start extremes.
constexpr double kResetViterbiMin = 0.1;
constexpr double kResetViterbiMax = 1e-7;
constexpr double kResetReedSolomonMin = 0.01;
constexpr double kResetReedSolomonMax = 1e-9;
constexpr double kResetAverage = 0.01;
// Because the accumulator starts at one, the first sample's average is (1 + c) * 1e-7, so c = 3
// gives 4e-7.
constexpr std::int64_t kResetAccumulator = 1;
// One error in 10^7 bits per counted error: the scale of the per-sample and average BER.
constexpr double kBitsPerCount = 1e-7;
// Below this the minimum line shows the floor text: r never drops under one count's worth.
constexpr double kReedSolomonFloorLimit = 2e-7;

void Append(std::vector<SeriesPoint>& series, double y, Rgb colour) {
  series.push_back(SeriesPoint{static_cast<double>(series.size()), y, colour});
}

}  // namespace

BerStatistics::BerStatistics(std::string decimal_separator)
    : decimal_separator_(std::move(decimal_separator)) {
  Reset();
}

std::string BerStatistics::Format(double value) const {
  return FormatStatistic(value, decimal_separator_);
}

void BerStatistics::Reset() {
  series1_.clear();
  series2_.clear();
  series3_.clear();
  viterbi_min_ = kResetViterbiMin;
  viterbi_max_ = kResetViterbiMax;
  reed_solomon_min_ = kResetReedSolomonMin;
  reed_solomon_max_ = kResetReedSolomonMax;
  average_ = kResetAverage;
  error_accumulator_ = kResetAccumulator;
  sample_counter_ = 0;
  labels_.label20 = "Viterbi BER max:   \tErased";
  labels_.label21 = "Viterbi BER min:   \tErased";
  labels_.label22 = "Reed-S. BER max:   \tErased";
  labels_.label23 = "Reed-S. BER min:   \tErased";
  labels_.label24 = "Reed-S. BER awg:   \tErased";
  Append(series1_, 1e-7, kStartPointColour);
  Append(series2_, 1e-4, kStartPointColour);
  Append(series3_, 1e-7, kAveragePointColour);
  labels_.label25 = "Sample number: 0";
  ++reset_count_;
}

void BerStatistics::AddSample(double v, std::uint32_t c) {
  Append(series2_, v, kViterbiPointColour);
  labels_.label18 = "BER:   " + Format(v);
  if (v < viterbi_min_) viterbi_min_ = v;
  if (v > viterbi_max_) viterbi_max_ = v;

  error_accumulator_ += c;
  sample_counter_ += 1;
  average_ = static_cast<double>(error_accumulator_) / sample_counter_ * kBitsPerCount;
  Append(series3_, average_, kAveragePointColour);

  double r = kBitsPerCount;
  // A zero count still plots at one count's worth, 1e-7, because the logarithmic axis has no place
  // for zero; c = 1 lands on the same value.
  if (c == 0) {
    labels_.label19 = "BER:    0.0 E-7";
  } else {
    r = c * kBitsPerCount;
    labels_.label19 = "BER:   " + Format(r);
  }
  Append(series1_, r, kReedSolomonPointColour);
  if (r < reed_solomon_min_) reed_solomon_min_ = r;
  if (r > reed_solomon_max_) reed_solomon_max_ = r;

  UpdateStatisticLines();
  // The check comes after the update, so the 1201st sample is drawn and counted before everything
  // restarts.
  if (sample_counter_ > kBerSamplesBeforeReset) Reset();
}

void BerStatistics::UpdateStatisticLines() {
  labels_.label20 = "Viterbi BER max:   \t" + Format(viterbi_max_);
  labels_.label21 = "Viterbi BER min:   \t" + Format(viterbi_min_);
  labels_.label22 = "Reed-S. BER max:   \t" + Format(reed_solomon_max_);
  labels_.label23 = reed_solomon_min_ < kReedSolomonFloorLimit
                        ? "Reed-S. BER min:   \t0.0 E-7"
                        : "Reed-S. BER min:   \t" + Format(reed_solomon_min_);
  labels_.label24 = "Reed-S. BER awg:   \t" + Format(average_);
  labels_.label25 = "Sample number: " + std::to_string(sample_counter_);
}

}  // namespace quadctl
