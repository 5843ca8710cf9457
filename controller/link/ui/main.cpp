// The program entry of quadctl.
#include <QApplication>
#include <QDir>

#include "link/qt/loopback_guard.h"
#include "link/qt/runtime_dir.h"
#include "link/ui/main_window.h"
#include "link/ui/program.h"

// The runtime directory is ensured before QApplication is built. The program gets the current
// directory, the loopback-only flag and the desktop services, and the event loop quits when the
// main window emits closedForGood.
int main(int argc, char* argv[]) {
  quadctl::link::EnsureRuntimeDir();
  QApplication app(argc, argv);
  quadctl::ui::ApplyInterfaceFont();
  quadctl::ui::Program program(QDir::currentPath(), quadctl::link::LoopbackOnlyRequested(),
                               quadctl::ui::ShellServices::Desktop());
  QObject::connect(&program.window(), &quadctl::ui::TFormO::closedForGood, &app,
                   &QApplication::quit);
  program.window().show();
  return app.exec();
}
