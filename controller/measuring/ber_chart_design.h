#pragma once

#include <string_view>

#include "common/rgb.h"

// How the two bit-error charts look; the chart widgets read these, the model feeds the points.
namespace quadctl::ber_chart {

// Chart2: Viterbi BER (Series2).
inline constexpr std::string_view kViterbiTitle = "                BER before Viterbi";
inline constexpr std::string_view kViterbiAxisTitle = "Viterbi  BER";
inline constexpr double kViterbiAxisMin = 1e-6;
inline constexpr double kViterbiAxisMax = 0.5;
inline constexpr Rgb kViterbiSeriesColour = Rgb::FromHex(0x0000FF);
inline constexpr Rgb kViterbiPointerFill = Rgb::FromHex(0xFFFF00);
inline constexpr Rgb kViterbiPointerOutline = Rgb::FromHex(0x0000A0);

// Chart1: Reed-Solomon BER (Series1) and its running average (Series3, line only).
inline constexpr std::string_view kReedSolomonTitle = "                BER before Reed-Solomon";
inline constexpr std::string_view kReedSolomonAxisTitle = "Reed-Solomon  BER";
inline constexpr double kReedSolomonAxisMin = 1e-10;
inline constexpr double kReedSolomonAxisMax = 0.01;
inline constexpr Rgb kReedSolomonSeriesColour = Rgb::FromHex(0xFF0000);
inline constexpr Rgb kAverageSeriesColour = Rgb::FromHex(0xFF8000);

// Both charts.
inline constexpr int kPointerSizePx = 2;
inline constexpr double kBottomAxisMin = 0;
inline constexpr double kBottomAxisMax = 120;
inline constexpr double kBottomAxisIncrement = 1;
inline constexpr int kBottomAxisMinorTicks = 1;
inline constexpr int kBottomAxisLabelSeparation = 30;
inline constexpr std::string_view kLeftAxisLabelFormat = "0 E-0";  // see FormatAxisLabel

}  // namespace quadctl::ber_chart
