// The measuring window bound to a controller core on fake timers, socket and receive library:
// what the operator sees after opening, choosing, measuring and closing.
#include "apps/quadctl/measuring_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include "link_fakes.h"

namespace quadctl::measuring::ui {
namespace {

using link::testing::FakeLink;
using link::testing::FakeReceiver;
using link::testing::FakeTimers;
using link::testing::RecordingView;

// The controller on fake timers, socket and receive library; time moves only by Advance.
struct Bench {
  ConfigRecords records{};
  FixedRegionalFormats formats{'.'};
  FakeTimers timers;
  FakeLink link;
  FakeReceiver receiver;
  RecordingView view;
  // Declared after every fake it takes by reference, so those members already exist when the
  // controller is built.
  link::Controller controller{records, formats, timers, link, receiver, view};

  // Points the link, view and receiver fakes and the controller's monotonic clock at the one
  // timers.now, so every timestamp a test sees comes from the same clock that Advance moves.
  Bench() {
    link.now = &timers.now;
    view.now = &timers.now;
    receiver.now = &timers.now;
    controller.setMeasuringFeed(&view);
    controller.setMonotonicClock([this] { return timers.now; });
    controller.state().DeviceAddress = "127.0.0.9";
  }
  link::ControllerState& state() { return controller.state(); }
  // Fires each active timer due by now + ms in order of due time, earliest first, with ties going
  // to the lowest slot, then leaves the clock at exactly the end. For example, with one timer of
  // interval 1000 due at 1000, Advance(2500) from 0 fires it at 1000 and 2000 and stops at 2500.
  void Advance(long long ms) {
    const long long end = timers.now + ms;
    for (;;) {
      std::size_t due = 0;
      // Slot 0 is never scanned, so a due of 0 can mean that nothing is pending.
      for (std::size_t i = 1; i < timers.slots.size(); ++i) {
        const FakeTimers::Slot& s = timers.slots[i];
        if (s.active && s.due <= end && (due == 0 || s.due < timers.slots[due].due)) due = i;
      }
      if (due == 0) break;
      timers.now = timers.slots[due].due;
      // Moves the due time on by one interval before the handler runs, so a handler that restarts
      // or rearms this slot keeps its own setting.
      timers.slots[due].due += timers.slots[due].interval;
      controller.OnTimer(static_cast<link::TimerId>(due));
    }
    // The clock reaches the end even when no timer fell on it.
    timers.now = end;
  }
};

// The colour a point is drawn in: its own, or else its series'.
QColor PointColour(QXYSeries* series, int index) {
  // A per-point configuration overrides the series colour, so the point-colour checks below read
  // it first.
  const QVariant own =
      series->pointConfiguration(index).value(QXYSeries::PointConfiguration::Color);
  return own.isValid() ? own.value<QColor>() : series->color();
}

struct Platform : ::testing::Test {
  Bench b;
  QWidget main;
  int readOnlyCalls = 0;
  QString mainCaption;
  std::unique_ptr<MeasuringPlatform> platform;
  TFormDp* form = nullptr;

  // The hooks count read-only requests and keep the last caption given to the main window's
  // continuous button, for the tests to check.
  void SetUp() override {
    MainWindowHooks hooks;
    hooks.window = &main;
    hooks.setAllPanelsReadOnly = [this] { ++readOnlyCalls; };
    hooks.setContinuousCaption = [this](const QString& text) { mainCaption = text; };
    platform = std::make_unique<MeasuringPlatform>(b.controller, b.formats, hooks);
    // The recording view passes measuring-feed calls on to the window's logic, so controller
    // output reaches the widgets.
    b.view.next = &platform->control();
    form = platform->window();
    // Placing the main window at a known spot lets the tests check that the measuring window opens
    // where the main window stood.
    main.move(40, 30);
    main.show();
  }
  void TearDown() override { form->hide(); }

  QString Text(const char* name) const { return form->findChild<QLabel*>(name)->text(); }
  QAbstractButton* Button(const char* name) const {
    return form->findChild<QAbstractButton*>(name);
  }
  // Sends the window a status carrying only a BER sample, as a measurement reply would.
  void Sample(double v, std::int32_t c) {
    link::MeasuringStatus status;
    status.berSample = link::MeasuringStatus::BerSample{v, c};
    platform->control().ShowMeasuringStatus(status);
  }
};

TEST_F(Platform, CreatedHiddenWithTheMaskAndSampleLine) {
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Text("Label25"), "Sample number: 0");
  // Pixel (59, 59) is the first reference cross of the mask, drawn black at creation.
  EXPECT_EQ(form->canvas()->image().pixel(59, 59) | 0xFF000000, qRgb(0, 0, 0));
}

// Output 3 differs from the selected output (0, that is, output 1), so opening sends exactly one
// datagram to move the selector. The measuring window then takes the main window's place and
// position, and the status widgets start erased.
TEST_F(Platform, OpeningForThreeAwayFromTheSelectedOutput) {
  b.state().SelectedOutput = 0;
  platform->Open_Measuring_Platform(3);
  EXPECT_EQ(form->windowTitle(), "  Measuring Platform    OFDM Demodulator - 3");
  EXPECT_EQ(Text("Label1"), "Modify Output Selector Position command to Device");
  EXPECT_EQ(Text("Label15"), "Selected Output to draw Constellation: ?");
  ASSERT_EQ(b.link.sent.size(), 1u);
  EXPECT_EQ(b.link.sent[0].bytes[8], 0x04);
  EXPECT_EQ(readOnlyCalls, 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(form->pos(), main.pos());
  EXPECT_EQ(Text("Label3"), "TPS Decoder: ");
  EXPECT_EQ(Text("Label33"), "Digital Gain: ");
  EXPECT_EQ(Text("Panel7"), "Erased");
  EXPECT_EQ(Text("Label20"), "Viterbi BER max:   \tErased");
}

TEST_F(Platform, OpeningOnTheSelectedOutputAndForTheZentapFamily) {
  // SelectedOutput is zero-based, so 2 is output 3 and opening for 3 sends nothing.
  b.state().SelectedOutput = 2;
  platform->Open_Measuring_Platform(3);
  EXPECT_EQ(Text("Label1"), "Selected Output: 3");
  EXPECT_EQ(Text("Label15"), "Selected Output to draw Constellation: 3 - ASI Output");
  EXPECT_TRUE(b.link.sent.empty());

  // With this device type, the same call labels output 4 as the IP output.
  b.state().DeviceType = 7417;
  platform->Open_Measuring_Platform(4);
  EXPECT_EQ(Text("Label15"), "Selected Output to draw Constellation: 4 - IP Output");
  EXPECT_TRUE(b.link.sent.empty());
}

// Closing stops repetition Timer3, turns the main window's monitoring display off, and resets the
// mode, measured parameter and capture button. The main window then reappears where the measuring
// window was moved.
TEST_F(Platform, ClosingPutsBothWindowsBackToSingleAndShowsTheMainWindowHere) {
  platform->Open_Measuring_Platform(1);
  Button("RadioGroup2_2")->click();
  EXPECT_EQ(b.state().measuredParameter, link::MeasuredParameter::Constellation);
  EXPECT_EQ(Text("Label1"),
            "To see the constellation the Output Stream must be programmed to HP Constellation !");
  Button("RadioButton1")->click();
  EXPECT_TRUE(b.timers.IsActive(link::TimerId::Timer3));
  EXPECT_FALSE(Button("Button5")->isEnabled());

  form->move(210, 120);
  Button("Button4")->click();
  EXPECT_FALSE(b.timers.IsActive(link::TimerId::Timer3));
  EXPECT_FALSE(b.view.monitoring.back()) << "the main window's buttons show Single";
  EXPECT_TRUE(Button("RadioButton2")->isChecked());
  EXPECT_TRUE(Button("Button5")->isEnabled());
  EXPECT_TRUE(Button("RadioGroup2_0")->isChecked());
  EXPECT_EQ(b.state().measuredParameter, link::MeasuredParameter::TsBer);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(main.pos(), QPoint(210, 120));
}

TEST_F(Platform, MeasuredParametersSwapChartsAndAnalyzer) {
  platform->Open_Measuring_Platform(2);
  // Only TS + TPS shows the analyzer; the other two choices show the Viterbi and Reed-Solomon
  // charts instead.
  const std::pair<const char*, bool> choices[] = {
      {"RadioGroup2_1", true}, {"RadioGroup2_2", false}, {"RadioGroup2_0", false}};
  for (const auto& [name, analyzer] : choices) {
    Button(name)->click();
    EXPECT_EQ(form->analyzer()->isVisible(), analyzer) << name;
    EXPECT_EQ(form->viterbiChart()->isVisible(), !analyzer) << name;
    EXPECT_EQ(form->reedSolomonChart()->isVisible(), !analyzer) << name;
  }
}

// The repetition choice renames the window's continuous button and, through the caption hook, the
// main window's, and sets the interval in milliseconds.
TEST_F(Platform, ThreeSecondRepetitionRenamesBothContinuousButtons) {
  Button("RadioGroup3_1")->click();
  EXPECT_EQ(Button("RadioButton1")->text(), "Repetition Time 3 sec");
  EXPECT_EQ(mainCaption, "Repetition Time 3 sec");
  EXPECT_EQ(b.state().repetitionIntervalMs, 3000);
  Button("RadioGroup3_0")->click();
  EXPECT_EQ(Button("RadioButton1")->text(), "Repetition Time 1 sec");
  EXPECT_EQ(mainCaption, "Repetition Time 1 sec");
}

// Index 0 of each series is the black start point, so the first sample after a reset lands at x =
// 1. With a second sample field of 0, both Reed-Solomon series take 1e-7.
TEST_F(Platform, FirstSampleAfterAResetLandsAtPositionOne) {
  platform->Open_Measuring_Platform(1);
  Sample(1e-4, 0);
  QScatterSeries* s2 = form->viterbiChart()->pointSeries();
  QScatterSeries* s1 = form->reedSolomonChart()->pointSeries();
  QLineSeries* s3 = form->reedSolomonChart()->lineSeries();
  ASSERT_EQ(s2->count(), 2);
  ASSERT_EQ(s1->count(), 2);
  ASSERT_EQ(s3->count(), 2);
  EXPECT_EQ(s2->at(1), QPointF(1, 1e-4));
  EXPECT_EQ(s1->at(1), QPointF(1, 1e-7));
  EXPECT_EQ(s3->at(1), QPointF(1, 1e-7));
  EXPECT_EQ(PointColour(s2, 0), QColor(Qt::black));
  EXPECT_EQ(PointColour(s2, 1), QColor(0x00, 0x00, 0xFF));
  EXPECT_EQ(PointColour(s1, 1), QColor(0xF0, 0x00, 0x00));
  EXPECT_EQ(PointColour(s3, 1), QColor(0xFF, 0x80, 0x00));  // the line's own colour
  EXPECT_EQ(form->viterbiChart()->berLabel()->text(), "BER:   1.0  E-4");
  EXPECT_EQ(form->reedSolomonChart()->berLabel()->text(), "BER:    0.0 E-7");
  EXPECT_EQ(Text("Label23"), "Reed-S. BER min:   \t0.0 E-7");
  EXPECT_EQ(Text("Label25"), "Sample number: 1");
}

// The bottom axis stays at 120, yet points keep being appended up to sample 1200. The 1201st
// sample resets every series to its start point alone and zeroes the sample number; the next
// sample counts from there.
TEST_F(Platform, The1201stSampleIsDrawnThenTheChartsStartOver) {
  platform->Open_Measuring_Platform(1);
  for (int i = 0; i < 1200; ++i) Sample(2e-4, 3);
  QScatterSeries* s2 = form->viterbiChart()->pointSeries();
  EXPECT_EQ(s2->count(), 1201);
  EXPECT_EQ(s2->at(1200).x(), 1200) << "beyond the fixed bottom axis, still appended";
  EXPECT_DOUBLE_EQ(form->viterbiChart()->bottomAxis()->max(), 120);
  EXPECT_EQ(Text("Label25"), "Sample number: 1200");
  Sample(2e-4, 3);
  EXPECT_EQ(s2->count(), 1);
  EXPECT_EQ(form->reedSolomonChart()->pointSeries()->count(), 1);
  EXPECT_EQ(form->reedSolomonChart()->lineSeries()->count(), 1);
  EXPECT_EQ(PointColour(s2, 0), QColor(Qt::black));
  EXPECT_EQ(Text("Label25"), "Sample number: 0");
  EXPECT_EQ(Text("Label24"), "Reed-S. BER awg:   \tErased");
  Sample(2e-4, 3);
  EXPECT_EQ(s2->count(), 2);
}

// Status lines name the label they fill. The same status also sets the length indicator's tag, the
// S/N bar, the lock panel's text and colour, and the comment line.
TEST_F(Platform, StatusLinesBarAndLockPanelReachTheirWidgets) {
  platform->Open_Measuring_Platform(2);
  link::MeasuringStatus status;
  status.lines = {{"Label9", "Sychronisation (s1 .. s8): \t\t\t00110101"},
                  {"Label26", "S/N :  24.1 dB"}};
  status.lengthIndicatorTag = 23;
  status.snBarPosition = 24;
  status.lockPanel = link::IndicatorUpdate{"Locked-TPS", link::Rgb::FromHex(0x80F040), {}};
  status.comment = "Comment: OFDM Demodulator does not working !";
  platform->control().ShowMeasuringStatus(status);
  EXPECT_EQ(Text("Label9"), "Sychronisation (s1 .. s8): \t\t\t00110101");
  EXPECT_EQ(Text("Label26"), "S/N :  24.1 dB");
  EXPECT_EQ(form->findChild<QLabel*>("Label2")->property("tag").toInt(), 23);
  EXPECT_EQ(form->statistics()->snrBar()->value(), 24);
  EXPECT_EQ(Text("Panel7"), "Locked-TPS");
  EXPECT_EQ(form->statistics()->lockPanel()->palette().color(QPalette::Window),
            QColor(0x80, 0xF0, 0x40));
  EXPECT_EQ(Text("Label1"), "Comment: OFDM Demodulator does not working !");
}

// Canvas pixels follow x = 149.5 + s.x and y = 150 - s.y, so (13, 13) lands at (162, 137) and
// (-39, -65) at (110, 215). Captures accumulate in red, and choosing a mask redraws the canvas
// without them.
TEST_F(Platform, CapturesPlotRedUntilTheMaskChanges) {
  platform->Open_Measuring_Platform(1);
  quadctl::ConstellationCapture first;
  first.samples = {{13, 13}};
  platform->control().ShowCapture(1460, first);
  quadctl::ConstellationCapture second;
  second.samples = {{-39, -65}};
  platform->control().ShowCapture(1460, second);
  const QImage& image = form->canvas()->image();
  EXPECT_EQ(image.pixel(162, 137) | 0xFF000000, qRgb(0xFF, 0, 0));
  EXPECT_EQ(image.pixel(110, 215) | 0xFF000000, qRgb(0xFF, 0, 0));
  Button("RadioGroup1_0")->click();
  EXPECT_NE(form->canvas()->image().pixel(162, 137) | 0xFF000000, qRgb(0xFF, 0, 0));
  EXPECT_NE(form->canvas()->image().pixel(110, 215) | 0xFF000000, qRgb(0xFF, 0, 0));
}

// Each capture recomputes the MER and EVM line, and Button1, which clears the constellation,
// empties it.
TEST_F(Platform, TheMerLineUnderTheCanvasFollowsCapturesAndClearConstellation) {
  platform->Open_Measuring_Platform(1);
  quadctl::ConstellationCapture capture;
  capture.samples.assign(600, {91, -90});
  platform->control().ShowCapture(1460, capture);
  EXPECT_EQ(Text("MerLabel"), "MER 42.2 dB   EVM 0.8 %");
  // The line fits the strip it was given, beside the mask choice and above the sample number.
  auto* label = form->findChild<QLabel*>("MerLabel");
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
  Button("Button1")->click();
  EXPECT_EQ(Text("MerLabel"), "");
}

// The read button lights Panel6 green, and a timer greys it again within 500 ms of fake time.
// SetBusy pushes and removes the application's wait cursor.
TEST_F(Platform, ReadIndicatorAndBusyCursor) {
  platform->Open_Measuring_Platform(1);
  Button("Button5")->click();
  EXPECT_EQ(form->findChild<QLabel*>("Panel6")->palette().color(QPalette::Window),
            QColor(0x40, 0xD0, 0x40));
  b.Advance(500);
  EXPECT_EQ(form->findChild<QLabel*>("Panel6")->palette().color(QPalette::Window),
            QColor(0xD0, 0xD0, 0xD0));
  platform->SetBusy(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  platform->SetBusy(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace quadctl::measuring::ui
