// What the main window asks of the desktop: file dialogs, the close question, starting programs
// and opening documents. Tests replace these with recorders.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace quadctl::ui {

struct FileDialogRequest {
  QString title;
  QString folder;
  QString filter;
  QString defaultSuffix;
};

struct ShellServices {
  // The chosen path, empty on cancel.
  std::function<QString(QWidget* parent, const FileDialogRequest& request)> openFile;
  std::function<QString(QWidget* parent, const FileDialogRequest& request)> saveFile;
  // A Yes/No box with its top-left corner at `at`; true for Yes.
  std::function<bool(QWidget* parent, const QString& text, QPoint at)> askYesNo;
  // A box with the text and an OK button.
  std::function<void(QWidget* parent, const QString& text)> showMessage;
  // Starts a program detached in its working folder; false when it could not start.
  std::function<bool(const QString& program, const QString& workingFolder)> startProgram;
  // Opens a document with the desktop's default viewer; false on failure.
  std::function<bool(const QString& path)> openDocument;
  std::function<void(const QString& url)> openWebPage;

  // The real desktop.
  static ShellServices Desktop();
};

}  // namespace quadctl::ui
