// The trend chart: four lanes, one per demodulator, on one UTC time axis. Each lane shows S/N in
// dB (linear, left scale) and r (logarithmic 1e-7..1e-2, right scale, the quasi-error-free limit
// dashed), unavailable periods shaded and events ticked with short labels. The Trends window and
// the report's picture both paint with it.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include "monitoring/trend.h"

class QPaintDevice;
class QPainter;

namespace quadctl::monitoring::ui {

inline constexpr QColor kSnrColour{0x20, 0x50, 0xC0};
inline constexpr QColor kBerColour{0xE0, 0x60, 0x10};
inline constexpr QColor kUnavailableShade{0xF4, 0xB8, 0xB8};
inline constexpr double kBerAxisLow = 1e-7;
inline constexpr double kBerAxisHigh = 1e-2;

// Paints the chart over the whole device.
void PaintTrend(QPaintDevice& device, const TrendData& data);
void PaintTrend(QPainter& painter, QSize size, const TrendData& data);

// Writes the chart as a PNG of the given size; false when the file cannot be written. Needs a
// QGuiApplication (offscreen is enough).
bool SaveTrendPng(const TrendData& data, QSize size, const QString& path);

// The few characters an event's tick carries ("lock-", "TPS", ...).
QString ShortEventLabel(const std::string& name);

}  // namespace quadctl::monitoring::ui
