#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/rgb.h"
#include "measuring/ber_chart_design.h"

namespace quadctl {

// One point of a chart series; x is the point's index in its series.
struct SeriesPoint {
  double x = 0;
  double y = 0;
  Rgb colour;
};

// The texts of the measuring window's statistics labels.
struct BerLabels {
  std::string label18;  // Viterbi chart "BER:" label
  std::string label19;  // Reed-Solomon chart "BER:" label
  std::string label20;  // Viterbi BER max
  std::string label21;  // Viterbi BER min
  std::string label22;  // Reed-S. BER max
  std::string label23;  // Reed-S. BER min
  std::string label24;  // Reed-S. BER awg
  std::string label25;  // sample number
};

inline constexpr Rgb kStartPointColour = Rgb::FromHex(0x000000);
inline constexpr Rgb kViterbiPointColour = Rgb::FromHex(0x0000FF);      // Series2
inline constexpr Rgb kReedSolomonPointColour = Rgb::FromHex(0xF00000);  // Series1
// Series3 is a line without pointers: a point of another colour would recolour its segment.
inline constexpr Rgb kAveragePointColour = ber_chart::kAverageSeriesColour;  // Series3
inline constexpr int kBerSamplesBeforeReset = 1200;

// Bit-error statistics of the demodulator the measuring window shows, with the three chart
// series it feeds. The chart widgets mirror series1/2/3 and copy the labels; a change of
// reset_count() tells them the series were cleared and restarted.
class BerStatistics {
 public:
  explicit BerStatistics(std::string decimal_separator = ".");

  // Add_BER_Sample: v is the Viterbi BER value (above zero), c the Reed-Solomon error count.
  // The 1201st sample after a reset is counted and drawn, then the statistics reset.
  void AddSample(double v, std::uint32_t c);

  // Reset_BER_Statistics: start values, "Erased" lines, one start point per series, black but
  // for the average line's.
  void Reset();

  const std::vector<SeriesPoint>& series1() const { return series1_; }  // per-sample RS BER r
  const std::vector<SeriesPoint>& series2() const { return series2_; }  // Viterbi BER v
  const std::vector<SeriesPoint>& series3() const { return series3_; }  // running RS average
  const BerLabels& labels() const { return labels_; }

  double viterbi_min() const { return viterbi_min_; }
  double viterbi_max() const { return viterbi_max_; }
  double reed_solomon_min() const { return reed_solomon_min_; }
  double reed_solomon_max() const { return reed_solomon_max_; }
  // The figure of the "Reed-S. BER awg:" line: the running average of the last sample.
  double average() const { return average_; }
  std::int64_t error_accumulator() const { return error_accumulator_; }
  int sample_counter() const { return sample_counter_; }
  std::uint64_t reset_count() const { return reset_count_; }

 private:
  void UpdateStatisticLines();
  std::string Format(double value) const;

  std::string decimal_separator_;
  std::vector<SeriesPoint> series1_;
  std::vector<SeriesPoint> series2_;
  std::vector<SeriesPoint> series3_;
  BerLabels labels_{"BER:", "BER:", "", "", "", "", "", "Sample number: 0"};
  double viterbi_min_ = 0;
  double viterbi_max_ = 0;
  double reed_solomon_min_ = 0;
  double reed_solomon_max_ = 0;
  double average_ = 0;
  // Wider than the unit's counts need, so no input can overflow it.
  std::int64_t error_accumulator_ = 0;
  int sample_counter_ = 0;
  std::uint64_t reset_count_ = 0;
};

}  // namespace quadctl
