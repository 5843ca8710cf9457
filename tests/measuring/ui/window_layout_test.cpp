// TFormDp as built: every control at its place with its caption, the charts' looks, and the
// window's single way out.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <cmath>

#include "measuring/ui/measuring_window.h"

namespace quadctl::measuring::ui {
namespace {

struct Placed {
  const char* name;
  QRect geometry;  // within the parent the window gives it
};

TEST(MeasuringWindowLayout, ControlsSitAtTheirPositions) {
  TFormDp form;
  EXPECT_EQ(form.size(), QSize(792, 482));
  // No close-button hint is set, so leaving the window must go through Button4 or through the
  // close handling checked in the close test below.
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  const Placed placed[] = {
      {"Panel1", QRect(0, 0, 792, 456)},         {"Panel2", QRect(0, 456, 792, 26)},
      {"Panel3", QRect(8, 8, 304, 304)},         {"Image1", QRect(2, 2, 300, 300)},
      {"Chart2", QRect(320, 8, 465, 145)},       {"Chart1", QRect(320, 160, 465, 185)},
      {"Panel4", QRect(320, 8, 465, 337)},       {"Panel5", QRect(320, 350, 273, 99)},
      {"RadioGroup1", QRect(8, 316, 185, 41)},   {"Button1", QRect(8, 364, 145, 17)},
      {"Button2", QRect(160, 363, 145, 17)},     {"RadioGroup2", QRect(8, 408, 305, 41)},
      {"RadioGroup3", QRect(600, 348, 185, 33)}, {"GroupBox1", QRect(600, 384, 185, 65)},
  };
  for (const Placed& p : placed) {
    auto* w = form.findChild<QWidget*>(p.name);
    // ASSERT_NE returns from the whole test at the first name not found, so the controls listed
    // after it go unchecked.
    ASSERT_NE(w, nullptr) << p.name;
    EXPECT_EQ(w->geometry(), p.geometry) << p.name;
  }
  // These labels are checked by position only; their size is left to the label's own text.
  EXPECT_EQ(form.findChild<QWidget*>("Label25")->pos(), QPoint(202, 334));
  EXPECT_EQ(form.findChild<QWidget*>("Label15")->pos(), QPoint(8, 388));
  EXPECT_EQ(form.findChild<QWidget*>("Panel6")->size(), QSize(30, 10));
  // isVisibleTo(&form) judges visibility relative to the form, so it holds even though the form is
  // never shown in this test.
  EXPECT_FALSE(form.findChild<QWidget*>("Panel4")->isVisibleTo(&form));
}

TEST(MeasuringWindowLayout, TheMerLineSitsUnderTheCanvasClearOfItsNeighbours) {
  TFormDp form;
  const QRect mer = form.findChild<QWidget*>("MerLabel")->geometry();
  // QRect::bottom() is top + height - 1, so Panel3's is 8 + 304 - 1 = 311. A label at y 311 would
  // pass this check but fail the intersects check below, so in effect the label must start at 312
  // or lower.
  EXPECT_GE(mer.top(), form.findChild<QWidget*>("Panel3")->geometry().bottom());
  for (const char* name : {"Panel3", "RadioGroup1", "Label25", "Button2"}) {
    EXPECT_FALSE(mer.intersects(form.findChild<QWidget*>(name)->geometry())) << name;
  }
}

TEST(MeasuringWindowLayout, CaptionsAndStartingChoices) {
  TFormDp form;
  // Captions are compared exactly, including padding spaces and tabs.
  auto text = [&](const char* name) { return form.findChild<QLabel*>(name)->text(); };
  EXPECT_EQ(text("Label1"), "Comment:");
  EXPECT_EQ(text("Label15"), "Selected Output to draw Constellation:");
  EXPECT_EQ(text("Label25"), "Sample Number:");
  EXPECT_EQ(text("Label16"), "TPS Analyzer  ETSI EN 300 744 v1.4.1");
  EXPECT_EQ(text("Label17"), "Demodulation Analyzer");
  EXPECT_EQ(text("Label20"), "Viterbi BER max:   \tErased");
  auto button = [&](const char* name) { return form.findChild<QAbstractButton*>(name); };
  EXPECT_EQ(button("Button1")->text(), "Clear Constellation");
  EXPECT_EQ(button("Button2")->text(), "Clear BER");
  EXPECT_EQ(button("Button4")->text(), "Close Measuring Platform");
  EXPECT_EQ(button("Button5")->text(), "Read");
  EXPECT_EQ(button("RadioButton1")->text(), "Repetition Time 1 sec");
  EXPECT_TRUE(button("RadioButton2")->isChecked());
  EXPECT_EQ(button("RadioButton2")->text(), "Single");

  // Each group's buttons are looked up as "<group>_<index>" from 0, in the order listed. For
  // example, "RadioGroup2_1" must read "TS + TPS".
  const std::pair<const char*, QStringList> groups[] = {
      {"RadioGroup1", {"QPSK", "16QAM", "64QAM"}},
      {"RadioGroup2", {"TS + BER", "TS + TPS", "Constellation"}},
      {"RadioGroup3", {"1 sec", "3 sec"}}};
  for (const auto& [name, items] : groups) {
    for (int i = 0; i < items.size(); ++i) {
      // The name is turned into a byte array because the lookup lambda takes a const char*.
      EXPECT_EQ(button(QString("%1_%2").arg(name).arg(i).toLatin1())->text(), items[i]) << name;
    }
  }
  // The padding is part of each title; RadioGroup2's title ends in one space, not two.
  EXPECT_EQ(form.findChild<QGroupBox*>("RadioGroup1")->title(), "  Constellation Mask  ");
  EXPECT_EQ(form.findChild<QGroupBox*>("RadioGroup2")->title(), "  Measured Parameters ");
  EXPECT_EQ(form.findChild<QGroupBox*>("RadioGroup3")->title(), "  Repetition Time  ");
  EXPECT_EQ(form.findChild<QGroupBox*>("GroupBox1")->title(), "  Device Monitoring  ");
  // The starting choices are the third mask, the first measured-parameter set and the first
  // repetition time.
  EXPECT_TRUE(button("RadioGroup1_2")->isChecked());
  EXPECT_TRUE(button("RadioGroup2_0")->isChecked());
  EXPECT_TRUE(button("RadioGroup3_0")->isChecked());
  EXPECT_EQ(form.findChild<QProgressBar*>("ProgressBar2")->maximum(), 26);
}

TEST(MeasuringWindowLayout, ChartsHaveFixedLogAxesAndNoLegends) {
  TFormDp form;
  // Look holds what one chart must show right after construction; min and max are the numeric
  // range of its left axis.
  struct Look {
    BerChart* chart;
    QString title;
    double min, max;
    QStringList firstLabels;
    bool animated;
  };
  // Both titles carry sixteen leading spaces.
  const Look looks[] = {{form.viterbiChart(),
                         QString(16, ' ') + "BER before Viterbi",
                         1e-6,
                         0.5,
                         {"1 E-6", "1 E-5"},
                         false},
                        {form.reedSolomonChart(),
                         QString(16, ' ') + "BER before Reed-Solomon",
                         1e-10,
                         0.01,
                         {"1 E-10", "1 E-9"},
                         true}};
  for (const Look& l : looks) {
    QChart* c = l.chart->chart();
    EXPECT_EQ(c->title(), l.title);
    EXPECT_FALSE(c->legend()->isVisible());
    EXPECT_DOUBLE_EQ(l.chart->leftAxis()->min(), l.min);
    EXPECT_DOUBLE_EQ(l.chart->leftAxis()->max(), l.max);
    // The decade labels sit on a separate category axis that starts at the numeric minimum, so
    // 1e-6 gives "1 E-6" first.
    EXPECT_EQ(l.chart->leftLabels()->categoriesLabels().mid(0, 2), l.firstLabels);
    EXPECT_DOUBLE_EQ(l.chart->bottomAxis()->min(), 0);
    EXPECT_DOUBLE_EQ(l.chart->bottomAxis()->max(), 120);
    // Only the Reed-Solomon chart is animated.
    EXPECT_EQ(c->animationOptions() != QChart::NoAnimation, l.animated);
    EXPECT_EQ(l.chart->pointSeries()->markerShape(), QScatterSeries::MarkerShapeCircle);

    // The decade labels follow a drag zoom, and a reset restores both scales.
    l.chart->leftAxis()->setRange(1e-5, 1e-3);
    // The label axis works in log10 units, so the range 1e-5 to 1e-3 reads as -5 to -3; the
    // tolerance absorbs rounding in the logarithm.
    EXPECT_NEAR(l.chart->leftLabels()->min(), -5, 1e-9);
    EXPECT_NEAR(l.chart->leftLabels()->max(), -3, 1e-9);
    l.chart->resetAxes();
    // After resetAxes the label minimum is log10 of the starting minimum: -6 for Viterbi and -10
    // for Reed-Solomon.
    EXPECT_NEAR(l.chart->leftLabels()->min(), std::log10(l.min), 1e-9);
  }
  EXPECT_EQ(form.viterbiChart()->pointSeries()->objectName(), "Series2");
  EXPECT_EQ(form.reedSolomonChart()->pointSeries()->objectName(), "Series1");
  ASSERT_NE(form.reedSolomonChart()->lineSeries(), nullptr);
  EXPECT_EQ(form.reedSolomonChart()->lineSeries()->objectName(), "Series3");
  EXPECT_EQ(form.reedSolomonChart()->lineSeries()->color(), QColor(0xFF, 0x80, 0x00));
  EXPECT_FALSE(form.reedSolomonChart()->lineSeries()->pointsVisible());
  EXPECT_EQ(form.viterbiChart()->lineSeries(), nullptr);
}

TEST(MeasuringWindowLayout, ClosingByTheWindowSystemActsAsTheCloseButton) {
  TFormDp form;
  // The form is shown first so that the isVisible check after the refused close means something.
  form.show();
  QSignalSpy spy(&form, &TFormDp::closeRequested);
  // close() returns false because the close event is refused. The window stays up and
  // closeRequested fires once. Clicking Button4 then raises the count to 2.
  EXPECT_FALSE(form.close());
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(form.isVisible());
  form.findChild<QPushButton*>("Button4")->click();
  EXPECT_EQ(spy.count(), 2);
}

TEST(MeasuringWindowLayout, ContinuousSelectionDisablesReadAndEmitsTheChoice) {
  TFormDp form;
  QSignalSpy spy(&form, &TFormDp::monitoringChosen);
  // The click is a user choice, so monitoringChosen carries true for continuous repetition.
  form.findChild<QRadioButton*>("RadioButton1")->click();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_TRUE(spy.at(0).at(0).toBool());
  // setMonitoring(true) disables Read (Button5) while repetition runs.
  form.setMonitoring(true);
  EXPECT_FALSE(form.findChild<QPushButton*>("Button5")->isEnabled());
  form.setMonitoring(false);  // set from outside: no signal
  // setMonitoring(false) checks Single again and re-enables Read, and the spy count staying at 1
  // shows that neither call emitted.
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButton2")->isChecked());
  EXPECT_TRUE(form.findChild<QPushButton*>("Button5")->isEnabled());
  EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace quadctl::measuring::ui
