// The program entry of quadctl.
#include <QApplication>
#include <QDir>

#include "apps/quadctl/main_window.h"
#include "apps/quadctl/program.h"
#include "link/qt/loopback_guard.h"
#include "link/qt/runtime_dir.h"

// The runtime directory is set up before QApplication exists. The app quits only on closedForGood,
// which closeEvent emits after it accepts the close.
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
