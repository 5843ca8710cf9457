// Drives the program offscreen against a running unitsim and writes PNGs of the measuring
// window: with a few BER samples, the analyzer view, and a captured constellation. Used by
// scripts/screenshots-measuring.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include "apps/quadctl/main_window.h"
#include "apps/quadctl/measuring_platform.h"
#include "apps/quadctl/program.h"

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

void Click(QWidget* form, const char* name) {
  if (auto* button = form->findChild<QAbstractButton*>(name)) button->click();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    QTextStream(stderr) << "usage: quadctl_measuring_screenshots APP_DIR OUT_DIR\n";
    return 1;
  }
  const QDir out(args[2]);
  quadctl::ui::ApplyInterfaceFont();
  quadctl::ui::ShellServices services;
  services.openFile = [](QWidget*, const quadctl::ui::FileDialogRequest&) { return QString(); };
  services.saveFile = services.openFile;
  services.askYesNo = [](QWidget*, const QString&, QPoint) { return false; };
  services.startProgram = [](const QString&, const QString&) { return false; };
  services.openDocument = [](const QString&) { return false; };
  services.openWebPage = [](const QString&) {};
  quadctl::ui::Program program(args[1], true, services);
  program.window().show();
  Wait(700);

  program.measuring().Open_Measuring_Platform(1);
  QWidget* form = program.measuring().window();
  Click(form, "RadioButton1");  // a read every second
  Wait(5600);
  Click(form, "RadioButton2");
  Wait(1200);  // the last reply and the chart's animation
  bool ok = Save(form, out.filePath("measuring-ber.png"));

  Click(form, "RadioGroup2_1");  // TS + TPS: the analyzer
  Click(form, "Button5");
  Wait(900);
  ok = Save(form, out.filePath("measuring-analyzer.png")) && ok;

  Click(form, "RadioGroup2_2");  // Constellation
  Click(form, "Button5");        // the capture runs on the event loop
  while (program.controller().captureRunning()) Wait(10);
  Wait(600);
  ok = Save(form, out.filePath("measuring-constellation.png")) && ok;
  return ok ? 0 : 1;
}
