// The whole program around a temporary AppDir, with the desktop's dialogs, programs and documents
// replaced by recorders.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "apps/quadctl/program.h"
#include "apps/quadctl/shell_services.h"

namespace quadctl::ui::testing {

struct DesktopRecorder {
  QString chosenFile;  // what the file dialogs return (empty: cancel)
  QList<FileDialogRequest> dialogs;
  bool answerYes = false;
  int questions = 0;
  QString questionText;
  QPoint questionAt;
  QStringList messages;
  QStringList started;
  QStringList documents;
  QStringList webPages;

  ShellServices services() {
    ShellServices s;
    auto dialog = [this](QWidget*, const FileDialogRequest& request) {
      dialogs << request;
      return chosenFile;
    };
    s.openFile = dialog;
    s.saveFile = dialog;
    s.askYesNo = [this](QWidget*, const QString& text, QPoint at) {
      ++questions;
      questionText = text;
      questionAt = at;
      return answerYes;
    };
    s.showMessage = [this](QWidget*, const QString& text) { messages << text; };
    s.startProgram = [this](const QString& program, const QString& folder) {
      started << program + " in " + folder;
      return true;
    };
    s.openDocument = [this](const QString& path) {
      documents << path;
      return true;
    };
    s.openWebPage = [this](const QString& url) { webPages << url; };
    return s;
  }
};

class ProgramFixture {
 public:
  QString appDir() const { return dir_.path(); }
  QString settingsPath() const { return QDir(appDir()).filePath("Settings/VQ7316a.ini"); }

  // Writes AppDir/Settings/VQ7316a.ini with these lines (CR LF line ends).
  void writeSettings(const QStringList& lines) {
    QDir(appDir()).mkpath("Settings");
    QFile file(settingsPath());
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(lines.join("\r\n").toLatin1() + "\r\n");
  }

  // Starts the program. Unless the test wrote its own settings file, the unit is looked for on a
  // loopback address, so that nothing a test triggers can leave the machine.
  Program& start() {
    if (!QFile::exists(settingsPath())) writeLoopbackSettings();
    return startWithoutSettings();
  }

  // Starts on the defaults of a missing settings file; for tests that send nothing.
  Program& startWithoutSettings() {
    program_ = std::make_unique<Program>(appDir(), true, desktop.services());
    return *program_;
  }

  void writeLoopbackSettings() {
    writeSettings({"[Project]", "Name=Widget tests", "portCom=0", "[IP Address]", "Use NQ-Net=0",
                   "Up-Down IP-4=9", "User Defined IP=127.0.0.9"});
  }
  Program& program() { return *program_; }

  DesktopRecorder desktop;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Program> program_;
};

}  // namespace quadctl::ui::testing
