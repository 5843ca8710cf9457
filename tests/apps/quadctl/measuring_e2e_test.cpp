// The measuring window against unitsim on loopback, over the real UDP link, Qt timers and
// receive library: repeated TS + BER reads, a constellation capture, and a capture with the
// receive library missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>
#include <cmath>
#include <memory>

#include "apps/quadctl/measuring_platform.h"
#include "link/controller.h"
#include "link/qt/ovelric_receiver.h"
#include "link/qt/qt_timer_service.h"
#include "link/qt/udp_link.h"
#include "measuring/constellation_capture.h"
#include "unitsim_path.h"

namespace quadctl::measuring::ui {
namespace {

constexpr int kWaitMs = 3000;
constexpr const char* kCaptureError = "Communication Error !    Check IP Address and cable !";

quint16 FreePort() {
  QUdpSocket socket;
  socket.bind(QHostAddress::LocalHost, 0);
  return socket.localPort();
}

// The main window's view reduced to what these tests need: the status line.
class StatusLineView final : public link::MainView {
 public:
  std::vector<std::string> statusLines;

  void ApplyFirstLayout() override {}
  void SetStatusLine(const std::string& text) override { statusLines.push_back(text); }
  void SetConnectionLabels(const link::ConnectionLabels&) override {}
  void SetActivityIndicator(link::Rgb) override {}
  void SetResetIndicator(link::Rgb, bool) override {}
  void SetMainWindowEnabled(bool) override {}
  void SetOutputSelector(const link::OutputSelectorView&) override {}
  void ShowMonitoringMode(bool) override {}
  void ShowPanelReport(int, const link::PanelReport&) override {}
};

// The measuring window's feed, handed on to its logic, noting the cursor at each capture's end.
class ForwardingFeed final : public link::MeasuringFeed {
 public:
  link::MeasuringFeed* measuring = nullptr;
  std::vector<bool> busyAtCapture;  // the wait cursor up when a capture's result arrives

  void SetMeasuringActivity(link::Rgb colour) override { measuring->SetMeasuringActivity(colour); }
  void SetMeasuringMonitoring(bool on) override { measuring->SetMeasuringMonitoring(on); }
  void SetMeasuringComment(const std::string& text) override {
    measuring->SetMeasuringComment(text);
  }
  void SetMeasuringOutputLabel(const std::string& text) override {
    measuring->SetMeasuringOutputLabel(text);
  }
  void ShowMeasuringStatus(const link::MeasuringStatus& status) override {
    measuring->ShowMeasuringStatus(status);
  }
  void CaptureStarted() override { measuring->CaptureStarted(); }
  void ShowConstellationCapture(std::size_t bytes,
                                const quadctl::ConstellationCapture& decoded) override {
    const QCursor* cursor = QApplication::overrideCursor();
    busyAtCapture.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    measuring->ShowConstellationCapture(bytes, decoded);
  }
};

class MeasuringEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { Start(QUADCTL_OVELRIC_PATH); }

  void Start(const std::string& libraryPath) {
    const quint16 port = FreePort();
    const quint16 tsPort = FreePort();
    unit_.setProgram(kUnitsimPath);
    // The window binds TsPort only after its Send TS has left; a stream that started at once
    // could lose its first datagrams to that race, and with them most of a sample record.
    unit_.setArguments({"--address", "127.0.0.2", "--port", QString::number(port), "--run-seconds",
                        "30", "--stream-delay", "100"});
    unit_.start();
    ASSERT_TRUE(unit_.waitForStarted(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log().contains("# listening"); }, kWaitMs));

    link_ = std::make_unique<link::UdpLink>(true);
    timers_ = std::make_unique<link::QtTimerService>();
    receiver_ = std::make_unique<link::OvelricReceiver>(libraryPath);
    controller_ =
        std::make_unique<link::Controller>(records_, formats_, *timers_, *link_, *receiver_, view_);
    link_->setDatagramHandler(
        [this](std::span<const std::uint8_t> d) { controller_->OnDatagram(d); });
    link::ControllerState& state = controller_->state();
    state.DeviceAddress = "127.0.0.2";
    state.ControllerPort = port;
    state.TsPort = tsPort;
    state.SelectedOutput = 0;  // the unit starts on output 1

    MainWindowHooks hooks;
    hooks.window = &main_;
    platform_ = std::make_unique<MeasuringPlatform>(*controller_, formats_, hooks);
    feed_.measuring = &platform_->control();
    controller_->setMeasuringFeed(&feed_);
    // As the program delivers ticks: through the measuring window's logic.
    timers_->setHandler([this](link::TimerId id) { platform_->control().OnControllerTimer(id); });
    form_ = platform_->window();
    main_.show();
    platform_->Open_Measuring_Platform(1);
  }

  void TearDown() override {
    if (timers_) timers_->setHandler({});
    if (link_) link_->setDatagramHandler({});
    if (form_) form_->hide();
    unit_.terminate();
    unit_.waitForFinished(kWaitMs);
  }

  QString Log() {
    log_ += QString::fromLatin1(unit_.readAllStandardOutput());
    return log_;
  }
  int Received(const QString& name) {
    return static_cast<int>(Log().count(QRegularExpression(" RX \\S+ \\d+ " + name + " ")));
  }
  QAbstractButton* Button(const char* name) { return form_->findChild<QAbstractButton*>(name); }
  QString Text(const char* name) { return form_->findChild<QLabel*>(name)->text(); }

  ConfigRecords records_{};
  FixedRegionalFormats formats_{'.'};
  StatusLineView view_;
  ForwardingFeed feed_;
  std::unique_ptr<link::UdpLink> link_;
  std::unique_ptr<link::QtTimerService> timers_;
  std::unique_ptr<link::OvelricReceiver> receiver_;
  std::unique_ptr<link::Controller> controller_;
  QWidget main_;
  std::unique_ptr<MeasuringPlatform> platform_;
  TFormDp* form_ = nullptr;
  QProcess unit_;
  QString log_;
};

TEST_F(MeasuringEndToEnd, TsBerRepetitionAddsOneSampleEverySecond) {
  Button("RadioButton1")->click();
  QScatterSeries* viterbi = form_->viterbiChart()->pointSeries();
  std::vector<qint64> arrivals;
  QElapsedTimer clock;
  clock.start();
  int seen = viterbi->count();
  ASSERT_EQ(seen, 1) << "the start point only";
  while (arrivals.size() < 3 && clock.elapsed() < 6000) {
    QTest::qWait(10);
    if (viterbi->count() != seen) {
      seen = viterbi->count();
      arrivals.push_back(clock.elapsed());
    }
  }
  Button("RadioButton2")->click();
  ASSERT_EQ(arrivals.size(), 3u) << (view_.statusLines.empty() ? "" : view_.statusLines.back());
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 1000, 200) << i;
  }
  EXPECT_EQ(viterbi->count(), 4);
  EXPECT_EQ(Text("Label25"), "Sample number: 3");
  EXPECT_TRUE(Text("Label20").startsWith("Viterbi BER max:   \t"));
  EXPECT_FALSE(Text("Label20").endsWith("Erased"));
  EXPECT_TRUE(Text("Label18").startsWith("BER:   "));
  EXPECT_TRUE(Text("Panel7").contains("Locked")) << Text("Panel7").toStdString();
  EXPECT_TRUE(Text("Label3").startsWith("TPS Decoder: "));
  EXPECT_FALSE(timers_->IsActive(link::TimerId::Timer3));
}

TEST_F(MeasuringEndToEnd, OneConstellationCaptureLandsOnTheSixtyFourQamCrosses) {
  Button("RadioGroup2_2")->click();
  Button("Button5")->click();  // the capture runs on the event loop
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller_->captureRunning(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Received("stop-ts") == 1; }, kWaitMs));
  EXPECT_EQ(Received("send-ts"), 1);
  EXPECT_NE(Text("Label1"), kCaptureError);

  const quadctl::ConstellationCapture decoded =
      quadctl::DecodeConstellationCapture(controller_->captureBytes());
  EXPECT_GE(controller_->captureBytes().size(), 32768u);
  // unitsim spreads one sample record over all 15 blocks the decoder reads: 10 702 pairs. With
  // the stream held until the receiver is bound, a late join no longer halves the record.
  ASSERT_GE(decoded.samples.size(), 10000u);
  std::size_t near = 0;
  for (const quadctl::ConstellationSample& s : decoded.samples) {
    // Reference crosses of the 64QAM mask sit at 59 + 26 k on both axes.
    const double x = 149.5 + s.x;
    const double y = 150 - s.y;
    const double rx = 59 + 26 * std::clamp(std::round((x - 59) / 26), 0.0, 7.0);
    const double ry = 59 + 26 * std::clamp(std::round((y - 59) / 26), 0.0, 7.0);
    near += std::hypot(x - rx, y - ry) <= 10 ? 1 : 0;
  }
  // A healthy 64QAM demodulator puts about 99 % of its points there; samples spread evenly over
  // a cell would give 46 %.
  RecordProperty("samples", static_cast<int>(decoded.samples.size()));
  RecordProperty("within_10_px", static_cast<int>(near));
  EXPECT_GE(near * 100, decoded.samples.size() * 95) << near << " of " << decoded.samples.size();

  // On the canvas: red pixels, nearly all of them around the crosses (a dot is 2 pixels wide).
  int red = 0;
  int redNear = 0;
  const QImage& image = form_->canvas()->image();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) | 0xFF000000) != qRgb(255, 0, 0)) continue;
      ++red;
      const int rx = 59 + 26 * std::clamp((x - 59 + 13) / 26, 0, 7);
      const int ry = 59 + 26 * std::clamp((y - 59 + 13) / 26, 0, 7);
      redNear += std::hypot(x - rx, y - ry) <= 11 ? 1 : 0;
    }
  }
  RecordProperty("red_pixels", red);
  EXPECT_GT(red, 1000);
  EXPECT_GE(redNear * 100, red * 95) << redNear << " of " << red;
}

TEST_F(MeasuringEndToEnd, RepetitionTicksInConstellationCaptureUnderTheBusyCursor) {
  Button("RadioGroup2_2")->click();
  Button("RadioButton1")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return feed_.busyAtCapture.size() >= 2; }, 2 * kWaitMs));
  Button("RadioButton2")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller_->captureRunning(); }, kWaitMs));
  EXPECT_EQ(feed_.busyAtCapture, std::vector<bool>(feed_.busyAtCapture.size(), true));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored after each capture";
  const int captures = static_cast<int>(feed_.busyAtCapture.size());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Received("stop-ts") == captures; }, kWaitMs));
  EXPECT_EQ(Received("send-ts"), captures);
}

class MeasuringWithoutLibrary : public MeasuringEndToEnd {
 protected:
  void SetUp() override { Start("/nonexistent/folder/libOvelric.so"); }
};

TEST_F(MeasuringWithoutLibrary, CaptureReportsTheErrorAndStillStopsTheStream) {
  ASSERT_FALSE(receiver_->Bound());
  Button("RadioGroup2_2")->click();
  Button("Button5")->click();
  EXPECT_EQ(Text("Label1"), kCaptureError);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Received("stop-ts") == 1; }, kWaitMs))
      << Log().toStdString();
  EXPECT_EQ(Received("send-ts"), 1);
  EXPECT_TRUE(controller_->captureBytes().empty());
}

}  // namespace
}  // namespace quadctl::measuring::ui
