// The chart drawn offscreen: the PNG has the asked size, the unavailable period is shaded where
// its time falls and nowhere else, and the Trends window redraws from rows and saves.
#include "monitoring/ui/trend_chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "monitoring/csv_log.h"
#include "monitoring/ui/report_png.h"
#include "monitoring/ui/trends_window.h"

namespace quadctl::monitoring::ui {
namespace {

constexpr std::int64_t kT0 = 1'765'000'000'000;

LogRow Reading(int atS, int demod, bool locked) {
  LogRow row;
  row.timeMs = kT0 + atS * 1000LL;
  row.demod = demod;
  row.present = true;
  row.powered = true;
  row.locked = locked;
  row.snrDb = locked ? 28.0 : 9.0;
  row.berReedSolomon = locked ? 1e-7 : 3e-3;
  return row;
}

// Demodulator 2 unlocked over the middle third of 300 s.
TrendData MiddleOutage() {
  TrendBuilder builder(1000);
  for (int s = 0; s < 300; ++s) {
    for (int d = 1; d <= 4; ++d) builder.Add(Reading(s, d, d != 2 || s < 100 || s >= 200));
  }
  builder.Add(Event{kT0 + 100'000, "127.0.0.2", 2, events::kLockLost, {}});
  return builder.Data();
}

int ShadedPixelsInColumn(const QImage& image, int x) {
  int shaded = 0;
  for (int y = 0; y < image.height(); ++y) {
    if (QColor(image.pixel(x, y)) == kUnavailableShade) ++shaded;
  }
  return shaded;
}

TEST(TrendChart, PngHasItsSizeAndShadesOnlyTheUnavailableTime) {
  QTemporaryDir dir;
  const QString path = dir.filePath("trend.png");
  ASSERT_TRUE(SaveTrendPng(MiddleOutage(), QSize(1000, 600), path));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1000, 600));
  // The time axis runs between the scales; 150 s (inside the outage) is about its middle.
  const int middle = 48 + (1000 - 48 - 44) * 150 / 301;
  const int early = 48 + (1000 - 48 - 44) * 40 / 301;
  EXPECT_GT(ShadedPixelsInColumn(image, middle), 50);
  EXPECT_EQ(ShadedPixelsInColumn(image, early), 0);
  // Only demodulator 2's lane (the second quarter) is shaded.
  int row = -1;
  for (int y = 0; y < image.height() && row < 0; ++y) {
    if (QColor(image.pixel(middle, y)) == kUnavailableShade) row = y;
  }
  EXPECT_GT(row, 600 / 5);
  EXPECT_LT(row, 600 / 2);
  EXPECT_FALSE(SaveTrendPng(MiddleOutage(), QSize(200, 100), dir.filePath("none/trend.png")));
}

// Below the legend, which uses the same colours.
int PixelsOfColourInColumn(const QImage& image, int x, QColor colour) {
  int count = 0;
  for (int y = 22; y < image.height(); ++y) {
    if (QColor(image.pixel(x, y)) == colour) ++count;
  }
  return count;
}

TEST(TrendChart, NoLineIsDrawnAcrossTimeWithoutReadings) {
  // Demodulator 1 read for 100 s, then nothing for 100 s, then 28 dB against 9 dB before:
  // a line joining the two would cross the middle of the lane.
  TrendBuilder builder(1000);
  for (int s = 0; s < 300; ++s) {
    if (s < 100) builder.Add(Reading(s, 1, false));
    if (s >= 200) builder.Add(Reading(s, 1, true));
  }
  QImage image(1000, 600, QImage::Format_RGB32);
  PaintTrend(image, builder.Data());
  const int middle = 48 + (1000 - 48 - 44) * 150 / 300;
  const int before = 48 + (1000 - 48 - 44) * 50 / 300;
  EXPECT_EQ(PixelsOfColourInColumn(image, middle, kSnrColour), 0);
  EXPECT_EQ(PixelsOfColourInColumn(image, middle, kBerColour), 0);
  EXPECT_GT(PixelsOfColourInColumn(image, before, kSnrColour), 0);
}

TEST(TrendChart, EventsGetShortLabelsAndUnknownNamesAreCut) {
  EXPECT_EQ(ShortEventLabel(events::kLockLost), "lock-");
  EXPECT_EQ(ShortEventLabel(events::kQefExceeded), "r>QEF");
  EXPECT_EQ(ShortEventLabel(events::kTpsMismatchStarted), "TPS!=");
  EXPECT_EQ(ShortEventLabel(events::kTpsMismatchEnded), "TPS==");
  EXPECT_EQ(ShortEventLabel("something_new"), "someth");
}

TEST(TrendsWindow, ShowsTheRowsItIsGivenAndSavesWhereTheDialogSays) {
  QTemporaryDir dir;
  const QString path = dir.filePath("trends.png");
  int asked = 0;
  TrendsWindow window([&](QWidget*) {
    ++asked;
    return path;
  });
  EXPECT_EQ(window.objectName(), "TrendsWindow");
  EXPECT_TRUE(window.shown().Empty());
  window.addRows({Reading(0, 1, true), Reading(0, 2, false)});
  window.addRows({Reading(1, 1, true), Reading(1, 2, false)});
  EXPECT_EQ(window.shown().demods[0].snrDb.size(), 2u);
  EXPECT_EQ(window.shown().demods[1].unavailable.size(), 1u);
  EXPECT_EQ(window.shown().fromMs, kT0);  // less than the hour gathered yet
  window.saveButton()->click();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(QImage(path).isNull());
  EXPECT_EQ(window.statusLine()->text(), "Saved to " + path);
}

TEST(ReportPng, OnePictureOfTheReportSizePerUnit) {
  QTemporaryDir dir;
  ReportRequest request;
  request.logDir = dir.path().toStdString();
  {
    CsvLog a(request.logDir, "127.0.0.2");
    CsvLog b(request.logDir, "127.0.0.3");
    for (int s = 0; s < 30; ++s) {
      ASSERT_FALSE(a.Write(Reading(s, 1, s < 10)));
      ASSERT_FALSE(b.Write(Reading(s, 2, true)));
    }
  }
  std::string error;
  std::optional<Report> report = BuildReport(request, error);
  ASSERT_TRUE(report) << error;
  const std::string png = dir.filePath("night.png").toStdString();
  EXPECT_EQ(WriteReportPng(request, *report, png), std::nullopt);
  EXPECT_EQ(QImage(dir.filePath("night-127.0.0.2.png")).size(), kReportPngSize);
  EXPECT_EQ(QImage(dir.filePath("night-127.0.0.3.png")).size(), kReportPngSize);

  report->units.resize(1);
  EXPECT_EQ(WriteReportPng(request, *report, png), std::nullopt);
  EXPECT_EQ(QImage(dir.filePath("night.png")).size(), kReportPngSize);
  EXPECT_TRUE(WriteReportPng(request, *report, dir.filePath("none/x.png").toStdString()));
}

}  // namespace
}  // namespace quadctl::monitoring::ui
