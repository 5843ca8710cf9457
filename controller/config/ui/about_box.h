// The about box: a fixed dialog with a picture, the product lines and an OK button. Shown by the
// About menu, which disables the main window until the box closes.
#pragma once

#include <QDialog>

class QPushButton;

namespace quadctl::ui {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  static QStringList Lines();
  QPushButton* okButton() const { return ok_; }

  void OKButtonClick();

 Q_SIGNALS:
  // The box closed, by OK or any other way.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QPushButton* ok_;
};

// The box's picture, drawn here so the program carries no image file.
QPixmap AboutPicture();

}  // namespace quadctl::ui
