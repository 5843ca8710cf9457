/*
 * Turns an editable QComboBox into a box whose text only the program sets: the line edit is
 * read-only, nothing typed is inserted, and an event filter on the line edit swallows keys and
 * turns clicks into the popup. The plain flag switches between the drop-down look and a plain
 * field by rebuilding the style sheet and by blocking wheel, key and popup handling. The colour is
 * stored so that each rebuild of the style sheet keeps the background.
 */
#include "setting_box.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace quadctl::ui {

namespace {

// Both looks are drawn from a style sheet so the text gets the whole width of the narrow boxes.
QString StyleFor(bool plain, std::uint32_t rgb) {
  // Formats the colour as six zero-padded hex digits, e.g. 0xABC becomes #000abc.
  const QString colour = QString("#%1").arg(rgb, 6, 16, QChar('0'));
  QString style = QString(
                      "QComboBox { background-color: %1; border: 1px solid #7a7a72; "
                      "padding: 0px 0px 0px 1px; }"
                      "QComboBox QLineEdit { background-color: %1; border: none; padding: 0px; "
                      "margin: 0px; }")
                      .arg(colour);
  if (plain) {
    style += "QComboBox::drop-down { width: 0px; border: none; }";
  } else {
    style +=
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; "
        "width: 12px; border-left: 1px solid #7a7a72; background-color: #dcdcd6; }"
        "QComboBox::down-arrow { image: url(:/quadctl/down_arrow.xpm); width: 7px; height: 4px; }";
  }
  return style;
}

}  // namespace

SettingBox::SettingBox(QWidget* parent) : QComboBox(parent) {
  // Editable, so setEditText can show any text, including one that is not among the items; the
  // read-only line edit stops the operator from typing.
  setEditable(true);
  lineEdit()->setReadOnly(true);
  lineEdit()->installEventFilter(this);
  setInsertPolicy(QComboBox::NoInsert);
  setFocusPolicy(Qt::StrongFocus);
  lineEdit()->setTextMargins(0, 0, 0, 0);
  // A little below the interface font: the longest report texts fill the 94-pixel boxes.
  QFont small = font();
  small.setPointSizeF(7.5);
  setFont(small);
  setStyleSheet(StyleFor(plain_, colour_));
  // Scrolls back to the start of the text after each selection change, so narrow boxes show the
  // beginning of a long text.
  connect(this, &QComboBox::currentIndexChanged, this,
          [this] { lineEdit()->setCursorPosition(0); });
}

void SettingBox::setPlain(bool plain) {
  plain_ = plain;
  setStyleSheet(StyleFor(plain_, colour_));
  // A list that is already open is closed when the box turns plain.
  if (plain) hidePopup();
}

void SettingBox::setText(const QString& text) {
  setEditText(text);
  lineEdit()->setCursorPosition(0);
}

QString SettingBox::text() const {
  return currentText();
}

void SettingBox::setColour(std::uint32_t rgb) {
  colour_ = rgb;
  setStyleSheet(StyleFor(plain_, colour_));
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
      // Tab and Backtab always pass through so focus can move. In the plain look every other key
      // is eaten; otherwise a key that produces text is reported and eaten, and keys without text
      // reach the line edit.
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
