/*
 * Builds the controller with the real UDP link, Qt timers and receive library behind a view that
 * discards every update, then starts constellation captures one at a time from an event loop. A 1
 * ms precise timer records the longest gap between its ticks while each capture runs, so any
 * blocking inside the controller shows as a long gap. The outcome listener sets the shared ended
 * flag that lets each loop finish.
 */
#include "capture_stall.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "apps/quadctl/measuring_platform.h"
#include "common/regional_formats.h"
#include "link/controller.h"
#include "link/qt/ovelric_receiver.h"
#include "link/qt/qt_timer_service.h"
#include "link/qt/udp_link.h"
#include "unitsim_path.h"

namespace quadctl::bench {

namespace {

constexpr int kWaitMs = 3000;
constexpr int kCaptureLimitMs = 5000;

std::uint16_t FreePort() {
  QUdpSocket socket;
  // Port 0 lets the system choose; the socket closes on return, so the port is only reported, not
  // held.
  socket.bind(QHostAddress::LocalHost, 0);
  return socket.localPort();
}

class SilentMainView final : public link::MainView {
 public:
  void ApplyFirstLayout() override {}
  void SetStatusLine(const std::string&) override {}
  void SetConnectionLabels(const link::ConnectionLabels&) override {}
  void SetActivityIndicator(link::Rgb) override {}
  void SetResetIndicator(link::Rgb, bool) override {}
  void SetMainWindowEnabled(bool) override {}
  void SetOutputSelector(const link::OutputSelectorView&) override {}
  void ShowMonitoringMode(bool) override {}
  void ShowPanelReport(int, const link::PanelReport&) override {}
};

bool StartUnit(QProcess& unit, std::uint16_t port) {
  unit.setProgram(kUnitsimPath);
  unit.setArguments(
      {"--address", "127.0.0.2", "--port", QString::number(port), "--run-seconds", "120"});
  unit.start();
  if (!unit.waitForStarted(kWaitMs)) return false;
  QByteArray log;
  QElapsedTimer clock;
  clock.start();
  // Reads the unit's output in 100 ms waits until it reports listening or 3 s pass.
  while (!log.contains("# listening") && clock.elapsed() < kWaitMs) {
    unit.waitForReadyRead(100);
    log += unit.readAllStandardOutput();
  }
  return log.contains("# listening");
}

// One capture started from the event loop; returns the longest gap between heartbeats, or -1
// when the capture did not end in time.
double OneCapture(link::Controller& controller, bool& ended) {
  QEventLoop loop;
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  heartbeat.setInterval(1);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    // Gaps are in nanoseconds; the first is taken from the clock's start, since last begins at 0.
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    // The loop quits on the first tick after an outcome arrives.
    if (ended) loop.quit();
  });
  QTimer::singleShot(kCaptureLimitMs, &loop, &QEventLoop::quit);
  // Queued so the capture starts inside loop.exec, where its work delays the heartbeat.
  QTimer::singleShot(0, &loop, [&] { controller.CaptureConstellation(); });
  ended = false;
  clock.start();
  heartbeat.start();
  loop.exec();
  // Nanoseconds to milliseconds; -1 when the 5 s limit ended the loop first.
  return ended ? static_cast<double>(longest) / 1e6 : -1;
}

}  // namespace

StallResult BenchCaptureStall(int captures, bool withStream) {
  StallResult result;
  const std::uint16_t port = FreePort();
  QProcess unit;
  if (withStream && !StartUnit(unit, port)) {
    result.error = "unitsim did not start";
    return result;
  }
  ConfigRecords records{};
  FixedRegionalFormats formats('.');
  link::UdpLink udp(true);
  link::QtTimerService timers;
  link::OvelricReceiver receiver(QUADCTL_OVELRIC_PATH);
  SilentMainView view;
  link::Controller controller(records, formats, timers, udp, receiver, view);
  measuring::ui::MeasuringPlatform platform(controller, formats, {});
  controller.setMeasuringFeed(&platform.control());
  // Timers and datagrams are routed to the controller before any capture starts.
  timers.setHandler([&](link::TimerId id) { controller.OnTimer(id); });
  udp.setDatagramHandler([&](std::span<const std::uint8_t> d) { controller.OnDatagram(d); });
  bool ended = false;
  controller.AddOutcomeListener([&](const link::Outcome&) { ended = true; });
  link::ControllerState& state = controller.state();
  state.DeviceAddress = "127.0.0.2";
  state.ControllerPort = port;
  state.TsPort = FreePort();
  state.measuringDemod = 1;

  std::vector<double> stalls;
  // Stops at the first capture that fails to end; the gaps gathered so far are still summarised.
  for (int i = 0; i < captures; ++i) {
    const double stall = OneCapture(controller, ended);
    if (stall < 0) {
      result.error = "a capture did not end within 5 s";
      break;
    }
    stalls.push_back(stall);
  }
  result.bytes = controller.captureBytes().size();
  result.figures = Summarise(std::move(stalls));
  if (withStream) {
    unit.terminate();
    unit.waitForFinished(kWaitMs);
  }
  return result;
}

}  // namespace quadctl::bench
