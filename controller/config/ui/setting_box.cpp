#include "setting_box.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "indicator_panel.h"

namespace quadctl::ui {

namespace {
const char* const kPlainStyle =
    "QComboBox::drop-down { width: 0px; border: 0px; } QComboBox::down-arrow { image: none; }";
}

SettingBox::SettingBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  lineEdit()->setReadOnly(true);
  lineEdit()->installEventFilter(this);
  setInsertPolicy(QComboBox::NoInsert);
  setFocusPolicy(Qt::StrongFocus);
}

void SettingBox::setPlain(bool plain) {
  plain_ = plain;
  setStyleSheet(plain ? kPlainStyle : "");
  if (plain) hidePopup();
}

void SettingBox::setText(const QString& text) {
  setEditText(text);
}

QString SettingBox::text() const {
  return currentText();
}

void SettingBox::setColour(std::uint32_t rgb) {
  colour_ = rgb;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, Rgb(rgb));
  setPalette(palette);
  lineEdit()->setPalette(palette);
}

void SettingBox::wheelEvent(QWheelEvent* event) {
  if (plain_) return;
  QComboBox::wheelEvent(event);
}

void SettingBox::keyPressEvent(QKeyEvent* event) {
  if (plain_) return;
  QComboBox::keyPressEvent(event);
}

void SettingBox::showPopup() {
  if (plain_) return;
  Q_EMIT aboutToOpen();
  QComboBox::showPopup();
}

bool SettingBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lineEdit()) return QComboBox::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
      if (plain_) return true;
      if (!key->text().isEmpty()) {
        Q_EMIT keyTyped();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonPress:
      if (!plain_) {
        showPopup();
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace quadctl::ui
