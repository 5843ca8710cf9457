// The whole program, assembled in the order of its entry: the main window (whose creation reads
// the settings file), the link object, the hidden measuring window and the hidden about box.
// main() runs it; the widget tests build the same program around a temporary AppDir.
#pragma once

#include <QString>
#include <memory>

#include "apps/quadctl/shell_services.h"

namespace quadctl::link {
class Controller;
class OvelricReceiver;
class QtTimerService;
class UdpLink;
}  // namespace quadctl::link

namespace quadctl::measuring::ui {
class MeasuringPlatform;
}

namespace quadctl::scan::ui {
class ScanWindow;
}

namespace quadctl::ui {

class QtRegionalFormats;
class TAboutBox;
class TFormO;
class WindowView;

// The interface font: Liberation Sans at 8 points fits every caption into the window's geometry.
void ApplyInterfaceFont();

class Program {
 public:
  // appDir: the working directory at start-up. loopbackOnly refuses every send outside
  // 127.0.0.0/8.
  Program(const QString& appDir, bool loopbackOnly, ShellServices services);
  ~Program();

  TFormO& window() { return *window_; }
  link::Controller& controller() { return *controller_; }
  measuring::ui::MeasuringPlatform& measuring() { return *measuring_; }
  TAboutBox& about() { return *about_; }
  scan::ui::ScanWindow& scan() { return *scan_; }

  // The about menu item: the box shows and the main window waits disabled until it closes.
  void showAbout();

 private:
  void composeScanWindow(const ShellServices& services);

  std::unique_ptr<QtRegionalFormats> formats_;
  std::unique_ptr<TFormO> window_;
  std::unique_ptr<link::UdpLink> link_;
  std::unique_ptr<link::OvelricReceiver> receiver_;
  std::unique_ptr<link::QtTimerService> timers_;
  std::unique_ptr<WindowView> view_;
  std::unique_ptr<link::Controller> controller_;
  std::unique_ptr<measuring::ui::MeasuringPlatform> measuring_;
  std::unique_ptr<TAboutBox> about_;
  std::unique_ptr<scan::ui::ScanWindow> scan_;
};

}  // namespace quadctl::ui
