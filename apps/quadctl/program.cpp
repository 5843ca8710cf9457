#include "program.h"

#include <QApplication>
#include <QFont>
#include <QRadioButton>

#include "apps/quadctl/main_window.h"
#include "apps/quadctl/measuring_platform.h"
#include "apps/quadctl/monitoring_group.h"
#include "apps/quadctl/qt_regional_formats.h"
#include "apps/quadctl/window_view.h"
#include "config/ui/about_box.h"
#include "config/ui/demod_panel.h"
#include "link/controller.h"
#include "link/qt/ovelric_receiver.h"
#include "link/qt/qt_timer_service.h"
#include "link/qt/udp_link.h"
#include "scan/ui/scan_window.h"

namespace quadctl::ui {

namespace {
// How long the end of the program waits for a running scan's restore: the exchange that is out
// (a programming cycle takes up to about 1.2 s) and then the restore's own programming cycle.
constexpr int kScanRestoreLimitMs = 4000;
}  // namespace

void ApplyInterfaceFont() {
  QFont font("Liberation Sans");
  font.setPointSize(8);
  QApplication::setFont(font);
}

Program::Program(const QString& appDir, bool loopbackOnly, ShellServices services)
    : formats_(std::make_unique<QtRegionalFormats>()) {
  const ShellServices scanServices = services;
  window_ = std::make_unique<TFormO>(appDir, *formats_, std::move(services));

  link_ = std::make_unique<link::UdpLink>(loopbackOnly);
  receiver_ = std::make_unique<link::OvelricReceiver>();
  timers_ = std::make_unique<link::QtTimerService>();
  view_ = std::make_unique<WindowView>(*window_);
  controller_ = std::make_unique<link::Controller>(window_->records(), *formats_, *timers_, *link_,
                                                   *receiver_, *view_);
  link_->setDatagramHandler(
      [this](std::span<const std::uint8_t> datagram) { controller_->OnDatagram(datagram); });
  window_->attach(controller_.get());

  measuring::ui::MainWindowHooks hooks;
  hooks.window = window_.get();
  hooks.setAllPanelsReadOnly = [this] {
    for (int d = 1; d <= 4; ++d) window_->panel(d)->pressReadOnlyQuietly();
  };
  hooks.setContinuousCaption = [this](const QString& text) {
    window_->monitoring()->repetitionButton()->setText(text);
  };
  measuring_ =
      std::make_unique<measuring::ui::MeasuringPlatform>(*controller_, *formats_, std::move(hooks));
  controller_->setMeasuringFeed(&measuring_->control());
  // Ticks pass through the measuring window's logic. Timers started so far fire only from the
  // event loop.
  timers_->setHandler([this](link::TimerId id) { measuring_->control().OnControllerTimer(id); });
  QObject::connect(window_.get(), &TFormO::measuringPlatformRequested, measuring_.get(),
                   [this](int demod) { measuring_->Open_Measuring_Platform(demod); });

  about_ = std::make_unique<TAboutBox>();
  QObject::connect(window_.get(), &TFormO::aboutRequested, window_.get(), [this] { showAbout(); });
  QObject::connect(about_.get(), &TAboutBox::closed, window_.get(),
                   [this] { window_->setEnabled(true); });
  composeScanWindow(scanServices);
}

// While a scan runs it owns the unit's exchanges: a read, a programming or a change of address
// started in the main or the measuring window would take the unit from under it, so both wait
// disabled. The program ends only after the scan's restore has gone out.
void Program::composeScanWindow(const ShellServices& services) {
  const QString appDir = window_->appDir();
  scan::ui::ScanWindowServices scanServices;
  scanServices.askSavePath = [services, appDir](QWidget* parent) {
    return services.saveFile(parent,
                             {"Save Scan as ...", appDir, scan::ui::kScanSaveFilter, "csv"});
  };
  scanServices.askBandFile = [services, appDir](QWidget* parent) {
    return services.openFile(parent, {"Band File", appDir, scan::ui::kBandFileFilter, "txt"});
  };
  scan_ = std::make_unique<scan::ui::ScanWindow>(*controller_, window_->records(),
                                                 std::move(scanServices));
  scan::ui::ScanWindow* scan = scan_.get();
  QObject::connect(window_.get(), &TFormO::channelScanRequested, scan, [scan] {
    scan->show();
    scan->raise();
  });
  QObject::connect(scan, &scan::ui::ScanWindow::scanStarted, window_.get(), [this] {
    window_->setEnabled(false);
    measuring_->window()->setEnabled(false);
  });
  QObject::connect(scan, &scan::ui::ScanWindow::scanEnded, window_.get(), [this] {
    window_->setEnabled(true);
    measuring_->window()->setEnabled(true);
  });
  QObject::connect(scan, &scan::ui::ScanWindow::slotsStored, window_.get(),
                   &TFormO::showChangedSlots);
  QObject::connect(window_.get(), &TFormO::settingsFileSynced, scan,
                   &scan::ui::ScanWindow::settingsFileSynced);
  QObject::connect(window_.get(), &TFormO::closedForGood, scan, [scan] {
    scan->finishBeforeExit(kScanRestoreLimitMs);
    scan->close();
  });
}

Program::~Program() {
  scan_->finishBeforeExit(kScanRestoreLimitMs);
  // The cycles may still hold timers and the socket; stop the deliveries before the parts go.
  timers_->setHandler({});
  link_->setDatagramHandler({});
  window_->detach();
}

void Program::showAbout() {
  about_->show();
  window_->setEnabled(false);
}

}  // namespace quadctl::ui
