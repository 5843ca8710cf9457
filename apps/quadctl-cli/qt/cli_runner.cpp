#include "apps/quadctl-cli/qt/cli_runner.h"

#include <unistd.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "apps/quadctl-cli/cli_json.h"
#include "apps/quadctl-cli/cli_mer.h"
#include "apps/quadctl-cli/cli_monitor.h"
#include "apps/quadctl-cli/cli_scan.h"
#include "apps/quadctl-cli/cli_text.h"
#include "apps/quadctl-cli/cli_view.h"
#include "apps/quadctl-cli/qt/cli_canvas.h"
#include "apps/quadctl-cli/qt/cli_signals.h"
#include "common/regional_formats.h"
#include "config/settings.h"
#include "link/controller.h"
#include "link/qt/loopback_guard.h"
#include "link/qt/ovelric_receiver.h"
#include "link/qt/qt_timer_service.h"
#include "link/qt/udp_link.h"
#include "measuring/ber_statistics.h"
#include "scan/scan_runner.h"

namespace quadctl::link {

namespace {

// After SIGINT or SIGTERM a short exchange still gets this long to end with its outcome.
constexpr int kInterruptGraceMs = 2000;
// How often a scan is ticked: it starts its next exchange at most this long after one ends.
constexpr int kScanTickMs = 10;

class Session {
 public:
  Session(Settings& settings, std::ostream& text, std::ostream& json, std::ostream& err)
      : link_(LoopbackOnlyRequested()),
        view_(text),
        text_(text),
        json_(json),
        err_(err),
        controller_(settings.records, formats_, timers_, link_, receiver_, view_) {
    timers_.setHandler([this](TimerId id) { controller_.OnTimer(id); });
    link_.setDatagramHandler(
        [this](std::span<const std::uint8_t> d) { controller_.OnDatagram(d); });
    link_.setRefusalHandler([this](const std::string& host) { ReportRefusal(host); });
    controller_.AddOutcomeListener([this](const Outcome& o) { OnOutcome(o); });
  }

  Controller& controller() { return controller_; }
  // The signal that ended the run, 0 while none came.
  int signal() const { return signal_; }

  bool Run(const CliCommand& c) {
    switch (c.kind) {
      case CliCommandKind::Query:
        return Cycle(c, [this] { controller_.Query_Gomb(); });
      case CliCommandKind::Read:
        return Read(c);
      case CliCommandKind::Program:
        return Program(c);
      case CliCommandKind::Reset:
        return Cycle(c, [this] { controller_.Reset_Gomb(); });
      case CliCommandKind::TsOff:
        return Cycle(c, [this] { controller_.TSoff_gomb(); });
      case CliCommandKind::Output:
        return Cycle(c, [this, &c] { controller_.Output_Selector(c.output); });
      case CliCommandKind::Store:
        return Cycle(c, [this] { controller_.Store_Selector_Gomb(); });
      case CliCommandKind::Capture:
        return Capture(c);
      case CliCommandKind::Monitor:
        return Monitor(c);
      case CliCommandKind::Scan:
        return Scan(c);
      default:
        return false;
    }
  }

  // The scan's outcome: 0 completed, 1 the unit stopped answering or a file was not written,
  // 2 a usage error; a signal's status is the caller's.
  int scanStatus() const { return scanStatus_; }
  void setSettingsPath(std::string path) { settingsPath_ = std::move(path); }

  // SIGINT / SIGTERM: a capture is cancelled (its stream stopped), a short exchange may still
  // end by itself within the grace time, a pause between reads ends at once.
  void Interrupt(int signal) {
    const bool again = signal_ != 0;
    signal_ = signal;
    if (scanRunner_ != nullptr) {
      // The restore goes out before the scan ends; a second signal ends it at once.
      scanRunner_->Stop();
      if (again && loop_ != nullptr) loop_->quit();
      return;
    }
    if (loop_ == nullptr) return;
    if (again || !awaiting_) {
      loop_->quit();
    } else if (capturing_) {
      controller_.CancelCapture();
    } else {
      QTimer::singleShot(kInterruptGraceMs, loop_, &QEventLoop::quit);
    }
  }

 private:
  void OnOutcome(const Outcome& outcome) {
    if (outcome.read) lastRead_ = *outcome.read;
    if (outcome_) return;
    outcome_ = outcome;
    if (loop_ != nullptr && awaiting_) loop_->quit();
  }

  void ReportRefusal(const std::string& host) {
    if (!refused_.insert(host).second) return;
    err_ << "quadctl-cli: the loopback guard (QUADCTL_LOOPBACK_ONLY=1) refused " << host
         << ": it is outside 127.0.0.0/8" << std::endl;
  }

  // Starts a cycle and runs the event loop until its outcome arrives (or a signal ends the
  // wait); nullopt when none arrived.
  std::optional<Outcome> Await(const std::function<void()>& start) {
    outcome_.reset();
    view_.BeginCommand();
    start();
    if (!outcome_ && signal_ == 0) {
      QEventLoop loop;
      loop_ = &loop;
      awaiting_ = true;
      loop.exec();
      awaiting_ = false;
      loop_ = nullptr;
    }
    return std::exchange(outcome_, std::nullopt);
  }

  // Waits `ms` on the event loop; a signal ends the wait.
  void Pause(qint64 ms) {
    if (ms <= 0 || signal_ != 0) return;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
  }

  void Report(const CliCommand& c, const Outcome& outcome, const JsonExtras& extras = {}) {
    if (c.json) {
      json_ << OutcomeJson(outcome, extras) << std::endl;
    } else {
      PrintOutcomeText(text_, outcome, view_, extras.berStats, extras.mer);
    }
  }

  bool Cycle(const CliCommand& c, const std::function<void()>& start) {
    const std::optional<Outcome> outcome = Await(start);
    if (!outcome) return false;
    Report(c, *outcome);
    return outcome->Ok();
  }

  bool Read(const CliCommand& c) {
    // Every read's outcome carries each demodulator's measuring values; AddBerSample picks
    // those of berDemod.
    std::optional<quadctl::BerStatistics> ber;
    if (c.berDemod != 0) ber.emplace();
    QElapsedTimer clock;
    clock.start();
    // A monitoring run goes on after a failed read (it is reported); the command fails at the
    // end if any read failed.
    bool allOk = true;
    for (int i = 0; i < c.count && signal_ == 0; ++i) {
      const std::optional<Outcome> outcome = Await([this] { controller_.ReadCommand(); });
      if (!outcome) return false;
      if (ber) AddBerSample(*ber, *outcome, c.berDemod);
      Report(c, *outcome,
             {.readNumber = i + 1,
              .panels = &view_,
              .berDemod = c.berDemod,
              .berStats = ber ? &*ber : nullptr,
              .pngPath = {}});
      allOk = allOk && outcome->Ok();
      if (i + 1 < c.count) {
        Pause(static_cast<qint64>(i + 1) * c.intervalSeconds * 1000 - clock.elapsed());
      }
    }
    return allOk;
  }

  bool Monitor(const CliCommand& c) {
    QElapsedTimer clock;
    clock.start();
    const MonitorHooks hooks{
        .read = [this] { return Await([this] { controller_.ReadCommand(); }); },
        .capture = [this](int demod) { return CaptureOnce(demod); },
        .pause = [this](std::int64_t ms) { Pause(ms); },
        .interrupted = [this] { return signal_ != 0; },
        .utcNowMs = [] { return QDateTime::currentMSecsSinceEpoch(); },
        .elapsedMs = [&clock] { return clock.elapsed(); }};
    RunMonitor(c, controller_.state().DeviceAddress, hooks, text_, json_, err_);
    return true;
  }

  // A capture between a monitor's reads; the reads go on as before.
  std::optional<Outcome> CaptureOnce(int demod) {
    capturing_ = true;
    std::optional<Outcome> outcome = Await([this, demod] { controller_.CaptureDemod(demod); });
    capturing_ = false;
    return outcome;
  }

  static void AddBerSample(quadctl::BerStatistics& ber, const Outcome& outcome, int demod) {
    if (!outcome.read) return;
    const DemodStatus& st = outcome.read->demods[static_cast<std::size_t>(demod - 1)];
    if (st.window) ber.AddSample(st.window->viterbiBer, st.window->reedSolomonCount);
  }

  bool Program(const CliCommand& c) {
    std::vector<SlotRequest> requests;
    for (int d : c.demods) {
      requests.push_back({.demod = d,
                          .slot = c.slot,
                          .store = c.store,
                          .standby = c.standby,
                          .content = std::nullopt});
    }
    return Cycle(c, [this, &requests] { controller_.ProgramSlots(requests); });
  }

  bool Capture(const CliCommand& c) {
    if (!receiver_.Bound()) text_ << "library: " << receiver_.loadError() << std::endl;
    capturing_ = true;
    const std::optional<Outcome> outcome = Await([this, &c] { controller_.CaptureDemod(c.demod); });
    capturing_ = false;
    if (!outcome) return false;
    JsonExtras extras;
    std::optional<CaptureMer> mer;
    if (outcome->capture) {
      const std::optional<int> received =
          lastRead_ ? ReceivedConstellation(*lastRead_, c.demod) : std::nullopt;
      mer = MeasureCaptureMer(outcome->capture->decoded,
                              c.maskGiven ? std::optional<int>(c.mask) : std::nullopt, received);
      extras.mer = &*mer;
    }
    bool pngOk = true;
    if (outcome->Ok() && outcome->capture && !c.png.empty()) {
      // The picture shows the mask the figures were measured against.
      const int mask = mer ? static_cast<int>(mer->error.mask) : c.mask;
      pngOk = WriteConstellationPng(c.png, mask, outcome->capture->decoded);
      if (pngOk) extras.pngPath = c.png;
    }
    Report(c, *outcome, extras);
    if (!pngOk) err_ << "quadctl-cli: cannot write " << c.png << std::endl;
    return outcome->Ok() && pngOk;
  }

  // Ticks the scan on the event loop until it has ended, restore included.
  bool Scan(const CliCommand& c) {
    const ScanSetup setup = PrepareScan(c);
    if (!setup.error.empty()) {
      err_ << "quadctl-cli: " << setup.error << std::endl;
      scanStatus_ = 2;
      return false;
    }
    view_.setEventsShown(false);
    scan::ScanSession session(setup.settings);
    scan::ScanRunner runner(controller_, session);
    ScanPrinter printer(c, setup.bandLabel, text_, json_, err_);
    const bool terminal = isatty(STDERR_FILENO) == 1;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer ticker;
    std::string progress;
    auto tick = [&] {
      const scan::ScanTime now{clock.elapsed()};
      const bool running = runner.Tick(now);
      for (const std::string& m : session.TakeMessages()) printer.Message(m);
      for (const scan::ChannelResult& r : session.TakeCompleted()) {
        if (terminal) err_ << std::string(48, ' ') << '\r';
        progress.clear();
        printer.Channel(r);
      }
      if (terminal && running) {
        // Written again only when it changes, not on every tick.
        std::string line =
            ScanPrinter::ProgressLine(session.Progress(now), session.summary().found);
        if (line != progress) err_ << line << std::flush;
        progress = std::move(line);
      }
      if (!running) loop.quit();
    };
    QObject::connect(&ticker, &QTimer::timeout, &loop, tick);
    ticker.start(kScanTickMs);
    scanRunner_ = &runner;
    loop_ = &loop;
    if (signal_ != 0) runner.Stop();
    loop.exec();
    loop_ = nullptr;
    scanRunner_ = nullptr;
    session.Abandon(scan::ScanTime{clock.elapsed()});  // a second signal left it unfinished
    if (terminal) err_ << std::string(48, ' ') << '\r' << std::flush;
    const bool written = printer.Finish(session, settingsPath_);
    const bool completed = session.summary().Ok();
    scanStatus_ = completed && written ? 0 : 1;
    return scanStatus_ == 0;
  }

  FixedRegionalFormats formats_{'.'};
  QtTimerService timers_;
  UdpLink link_;
  OvelricReceiver receiver_;
  CliView view_;
  std::ostream& text_;
  std::ostream& json_;
  std::ostream& err_;
  Controller controller_;
  std::optional<Outcome> outcome_;
  std::optional<ReadResult> lastRead_;  // the run's last good read, for a capture's MER mask
  QEventLoop* loop_ = nullptr;
  bool awaiting_ = false;
  bool capturing_ = false;
  int signal_ = 0;
  std::set<std::string> refused_;
  scan::ScanRunner* scanRunner_ = nullptr;
  int scanStatus_ = 0;
  std::string settingsPath_;
};

}  // namespace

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
  Session session(settings, text, json, err);
  session.setSettingsPath(path);
  const SignalWatch signals([&session](int signal) { session.Interrupt(signal); });
  session.controller().FormOnCreate(appDir);
  session.controller().ApplySettings(settings);
  for (CliCommand c : options.commands) {
    if (c.kind == CliCommandKind::Monitor && c.logDir.empty()) {
      c.logDir = (std::filesystem::path(appDir) / "Logs").string();
    }
    const bool ok = session.Run(c);
    // A monitoring run is meant to be ended by a signal: that is its normal end.
    if (session.signal() != 0 && c.kind == CliCommandKind::Monitor) return 0;
    if (c.kind == CliCommandKind::Scan && session.scanStatus() == 2) return 2;
    if (session.signal() != 0) return SignalExitStatus(session.signal());
    if (!ok) return 1;
  }
  return 0;
}

}  // namespace quadctl::link
