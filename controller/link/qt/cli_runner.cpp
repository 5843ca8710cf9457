/*
 * Runs command-line commands against the controller without a window. A Session wires a Qt timer
 * service, a UDP link, the sample receiver and a CliView into one Controller. Each command starts
 * a controller action, then spins a local event loop until the controller's timers have stopped.
 * Success is judged from what the view saw: failure texts, or the programmed colour. RunCli loads
 * the settings, builds one Session and runs the commands in order, stopping at the first that
 * fails.
 */
#include "link/qt/cli_runner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "common/regional_formats.h"
#include "config/settings.h"
#include "link/controller.h"
#include "link/qt/cli_canvas.h"
#include "link/qt/cli_json.h"
#include "link/qt/cli_view.h"
#include "link/qt/loopback_guard.h"
#include "link/qt/ovelric_receiver.h"
#include "link/qt/qt_timer_service.h"
#include "link/qt/udp_link.h"

namespace quadctl::link {

namespace {

// Polls `done` every 2 ms inside a nested event loop, so timer and socket signals keep being
// delivered while waiting. It returns at once if `done` already holds, and it has no time limit of
// its own.
void WaitUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start();
  loop.exec();
}

class Session {
 public:
  // `controller_` is declared last, so every member it takes by reference is already built. The
  // timer and datagram handlers route events into the controller and are set before any command
  // runs.
  Session(Settings& settings, std::ostream& text, std::ostream& json)
      : link_(LoopbackOnlyRequested()),
        view_(text),
        text_(text),
        json_(json),
        controller_(settings.records, formats_, timers_, link_, receiver_, view_) {
    controller_.setMeasuringFeed(&view_);
    timers_.setHandler([this](TimerId id) { controller_.onTimer(id); });
    link_.setDatagramHandler(
        [this](std::span<const std::uint8_t> d) { controller_.onDatagram(d); });
  }

  Controller& controller() { return controller_; }

  // Any command kind not listed returns false, which makes RunCli exit with 1.
  bool Run(const CliCommand& c) {
    view_.BeginCommand();
    switch (c.kind) {
      case CliCommandKind::Query:
        return Cycle([this] { controller_.Query_Gomb(); });
      case CliCommandKind::Read:
        return Read(c);
      case CliCommandKind::Program:
        return Program(c);
      case CliCommandKind::Reset:
        return Cycle([this] { controller_.Reset_Gomb(); });
      case CliCommandKind::TsOff:
        return Cycle([this] { controller_.TSoff_gomb(); });
      case CliCommandKind::Output:
        return Cycle([this, &c] { controller_.Output_Selector(c.output); });
      case CliCommandKind::Store:
        return Cycle([this] { controller_.Store_Selector_Gomb(); });
      case CliCommandKind::Capture:
        return Capture(c);
      default:
        return false;
    }
  }

 private:
  // A command counts as finished once Timer1, Timer2, Timer6 and Timer7 are all inactive.
  bool Idle() const {
    return !timers_.isActive(TimerId::Timer1) && !timers_.isActive(TimerId::Timer2) &&
           !timers_.isActive(TimerId::Timer6) && !timers_.isActive(TimerId::Timer7);
  }

  bool Cycle(const std::function<void()>& start) {
    start();
    WaitUntil([this] { return Idle(); });
    return !view_.Failed();
  }

  // Each read is timed from the start of the run, so reads do not drift. With intervalSeconds 5,
  // read 2 starts at 5000 ms and read 3 at 10000 ms. A read that overruns is followed at once by
  // the next, and there is no wait after the last read.
  bool Read(const CliCommand& c) {
    QElapsedTimer clock;
    clock.start();
    // A monitoring run goes on after a failed read (its text is printed); the command fails at
    // the end if any read failed.
    bool allOk = true;
    for (int i = 0; i < c.count; ++i) {
      // Clearing the marks before each read keeps one failed read from failing the next.
      view_.BeginCommand();
      const bool ok = Cycle([this] { controller_.ReadCommand(); });
      // JSON mode writes one line for every read, failed ones included. Text mode prints the four
      // panels only after a successful read.
      if (c.json) {
        json_ << ReadJson(i + 1, ok, controller_.state(), view_) << std::endl;
      } else if (ok) {
        for (int d = 1; d <= 4; ++d) view_.PrintPanel(d);
      }
      allOk = allOk && ok;
      if (i + 1 < c.count) {
        const qint64 due = static_cast<qint64>(i + 1) * c.intervalSeconds * 1000;
        WaitUntil([&] { return clock.elapsed() >= due; });
      }
    }
    return allOk;
  }

  // Puts each listed demodulator (1 to 4) into programming mode with the chosen slot, store flag
  // and power tag (0 for standby, 1 for on). It copies the power state into that demodulator's
  // record slot at index d-1. Success needs both that no failure text appeared and that some panel
  // took the programmed colour.
  bool Program(const CliCommand& c) {
    for (int d : c.demods) {
      PanelFacts& p = controller_.panel(d);
      p.programming_mode = true;
      p.SelectedSlot = c.slot;
      p.store_settings = c.store;
      p.power_tag = c.standby ? 0 : 1;
      controller_.records()[static_cast<std::size_t>(d - 1)]
          .slots[static_cast<std::size_t>(c.slot)]
          .PowerOn = c.standby ? 0 : 1;
    }
    const bool ok = Cycle([this] { controller_.Read_Programming_Gomb(); });
    // Back to Read Only, so that a later read reports these demodulators again.
    for (int d : c.demods) controller_.panel(d).programming_mode = false;
    return ok && view_.Programmed();
  }

  // Selects the demodulator and the constellation parameter before starting. When the receive
  // library is not bound, its load error is printed first. A PNG that cannot be written is
  // reported as the measuring comment and fails the command.
  bool Capture(const CliCommand& c) {
    controller_.state().measuringDemod = c.demod;
    controller_.state().measuredParameter = MeasuredParameter::Constellation;
    if (!receiver_.bound()) text_ << "library: " << receiver_.loadError() << std::endl;
    controller_.CaptureConstellation();
    WaitUntil([this] { return !controller_.captureRunning(); });
    if (!c.png.empty() && !WriteConstellationPng(c.png, c.mask, view_.lastCapture())) {
      view_.setMeasuringComment("Unable to write to " + c.png);
      return false;
    }
    return !view_.Failed();
  }

  FixedRegionalFormats formats_{'.'};
  QtTimerService timers_;
  UdpLink link_;
  OvelricReceiver receiver_;
  CliView view_;
  std::ostream& text_;
  std::ostream& json_;
  Controller controller_;
};

}  // namespace

// Returns 2 when the settings file is missing, 1 when a command fails, and 0 otherwise.
// FormOnCreate runs before ApplySettings.
int RunCli(const CliOptions& options, const std::string& appDir, std::ostream& text,
           std::ostream& json, std::ostream& err) {
  const std::string path = DefaultSettingsPath(appDir);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    err << "quadctl-cli: settings file not found: " << path << '\n';
    return 2;
  }
  Settings settings;
  FixedRegionalFormats formats('.');
  LoadSettings(path, formats, settings);
  Session session(settings, text, json);
  session.controller().FormOnCreate(appDir);
  session.controller().ApplySettings(settings);
  for (const CliCommand& c : options.commands) {
    if (!session.Run(c)) return 1;
  }
  return 0;
}

}  // namespace quadctl::link
