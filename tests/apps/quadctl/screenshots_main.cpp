// Drives the program offscreen against a running unitsim and writes PNGs of the main window:
// after start-up, in Read Only mode after a Query and a read, with panels in Programming Mode,
// while logging repetition reads, and the Trends window; with --scan instead, the Channel Scan
// window after a scan of UHF 21 to 32 (against a unitsim with transmitters). Used by
// scripts/screenshots.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QToolButton>

#include "apps/quadctl/main_window.h"
#include "apps/quadctl/monitoring_group.h"
#include "apps/quadctl/program.h"
#include "config/ui/address_group.h"
#include "config/ui/demod_panel.h"
#include "config/ui/menus.h"
#include "monitoring/ui/trends_window.h"
#include "scan/ui/scan_window.h"

namespace {

void Wait(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Save(QWidget* widget, const QString& path) {
  const bool ok = widget->grab().save(path);
  QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
  return ok;
}

// Every file dialog answers with the settings file; nothing is asked, started or opened.
quadctl::ui::ShellServices QuietServices(const QString& settingsFile) {
  quadctl::ui::ShellServices services;
  services.openFile = [settingsFile](QWidget*, const quadctl::ui::FileDialogRequest&) {
    return settingsFile;
  };
  services.saveFile = services.openFile;
  services.askYesNo = [](QWidget*, const QString&, QPoint) { return false; };
  services.startProgram = [](const QString&, const QString&) { return false; };
  services.openDocument = [](const QString&) { return false; };
  services.openWebPage = [](const QString&) {};
  return services;
}

// The Channel Scan window over a short stretch of UHF, with the offsets around each centre.
bool ScanShot(quadctl::ui::Program& program, const QDir& out) {
  program.window().show();
  program.window().menus().channelScan->trigger();
  quadctl::scan::ui::ScanWindow& scan = program.scan();
  scan.channelsEdit()->setText("21-32");
  scan.startButton()->click();
  QElapsedTimer limit;
  limit.start();
  while (scan.running() && limit.elapsed() < 60000) Wait(100);
  return !scan.running() && Save(&scan, out.filePath("channel-scan.png"));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QStringList args = app.arguments();
  const bool scanOnly = args.size() == 4 && args[1] == "--scan";
  if (scanOnly) args.removeAt(1);
  if (args.size() != 3) {
    QTextStream(stderr) << "usage: quadctl_screenshots [--scan] APP_DIR OUT_DIR\n";
    return 1;
  }
  const QString appDir = args[1];
  const QDir out(args[2]);
  quadctl::ui::ApplyInterfaceFont();
  quadctl::ui::Program program(appDir, true,
                               QuietServices(QDir(appDir).filePath("Settings/VQ7316a.ini")));
  if (scanOnly) return ScanShot(program, out) ? 0 : 1;
  auto& window = program.window();
  window.show();
  Wait(700);
  bool ok = Save(&window, out.filePath("main-window-start.png"));

  // Stamp the settings file with a date of saving and read it back, as an operator would.
  window.SaveSettingsAsFromMenu();
  window.LoadSettingsFromMenu();
  window.addressGroup()->queryButton()->click();
  Wait(300);
  window.monitoring()->mainButton()->click();
  Wait(800);
  ok = Save(&window, out.filePath("main-window-read-only.png")) && ok;

  for (int d : {2, 3}) {
    window.panel(d)->programmingButton()->click();
    window.panel(d)->InFrequ_DropDown();
    window.panel(d)->InFrequ_Combo(d - 1);
  }
  Wait(100);
  ok = Save(&window, out.filePath("main-window-programming.png")) && ok;
  window.monitoring()->mainButton()->click();
  Wait(1500);
  ok = Save(&window, out.filePath("main-window-programmed.png")) && ok;

  // A quarter of a minute of logged repetition reads while the unit's schedule unlocks one
  // demodulator and spoils another's Reed-Solomon count, then the Trends window.
  for (int d : {2, 3}) window.panel(d)->readOnlyButton()->click();
  window.menus().logReadings->trigger();
  window.monitoring()->repetitionButton()->click();
  window.monitoring()->mainButton()->click();
  Wait(15000);
  ok = Save(&window, out.filePath("main-window-logging.png")) && ok;
  window.menus().trends->trigger();
  Wait(300);
  ok = Save(&window.trendsWindow(), out.filePath("trends-window.png")) && ok;
  return ok ? 0 : 1;
}
