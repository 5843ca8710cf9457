/*
 * Desktop implementations of ShellServices: Qt file dialogs and message boxes, QProcess for
 * starting programs, and QDesktopServices for documents and web pages.
 */
#include "shell_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace quadctl::ui {

namespace {

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
  QFileDialog dialog(parent, request.title, request.folder, request.filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Save accepts a new file name while open requires an existing file. The default suffix is added
  // when the user types a name without one.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(request.defaultSuffix);
  // A cancelled dialog or an empty selection returns an empty QString.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

bool AskYesNo(QWidget* parent, const QString& text, QPoint at) {
  // The box takes the parent window's title, or an empty title without a parent, and is moved to
  // `at` before it runs.
  QMessageBox box(QMessageBox::Question, parent != nullptr ? parent->windowTitle() : QString(),
                  text, QMessageBox::Yes | QMessageBox::No, parent);
  box.move(at);
  return box.exec() == QMessageBox::Yes;
}

void ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, parent != nullptr ? parent->windowTitle() : QString(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

ShellServices ShellServices::Desktop() {
  ShellServices s;
  s.openFile = [](QWidget* parent, const FileDialogRequest& r) {
    return RunFileDialog(parent, r, false);
  };
  s.saveFile = [](QWidget* parent, const FileDialogRequest& r) {
    return RunFileDialog(parent, r, true);
  };
  s.askYesNo = AskYesNo;
  s.showMessage = ShowMessage;
  s.startProgram = [](const QString& program, const QString& folder) {
    // Starts the program detached with no arguments, using `folder` as its working directory, and
    // returns whether it started.
    return QProcess::startDetached(program, {}, folder);
  };
  s.openDocument = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  // Unlike openDocument, the result of openUrl is not returned here.
  s.openWebPage = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
  return s;
}

}  // namespace quadctl::ui
