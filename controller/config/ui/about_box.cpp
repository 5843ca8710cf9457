/*
 * Builds the fixed 300×250 about dialog: a drawn 64×64 picture at the left, one label per product
 * line stacked to its right, and an OK button. The dialog is centred on the primary screen when it
 * is built. Every way of closing it (OK, Escape through reject, the title-bar close) emits closed,
 * so the caller can re-enable its window whichever way the box went.
 */
#include "about_box.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace quadctl::ui {

QStringList TAboutBox::Lines() {
  return {"Product Name :      Ferolith", "Version Number :    1.03",
          "OFDM Demodulator - 1:",        "OFDM Demodulator - 2:",
          "OFDM Demodulator - 3:",        "OFDM Demodulator - 4:",
          "NQ-Net Controller: ",          "Type:                      VQ-7316"};
}

// Draws a grey unit with four modules 13 pixels apart (x = 9, 22, 35, 48), each with a round lamp;
// the fourth lamp is yellow and the other three are green.
QPixmap AboutPicture() {
  QPixmap picture(64, 64);
  picture.fill(QColor(0x9D, 0x9D, 0x91));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
  // Four demodulator modules in one unit, each with a lock lamp.
  p.setBrush(QColor(0xC4, 0xC5, 0xB4));
  p.drawRoundedRect(4, 10, 56, 44, 4, 4);
  for (int i = 0; i < 4; ++i) {
    const int x = 9 + i * 13;
    p.setBrush(QColor(0xF0, 0xF0, 0xEA));
    p.drawRect(x, 16, 9, 30);
    p.setBrush(i == 3 ? QColor(0xF8, 0xF8, 0x60) : QColor(0x80, 0xF0, 0x40));
    p.drawEllipse(QPointF(x + 4.5, 40), 3, 3);
  }
  return picture;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ok_(new QPushButton("OK", this)) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(300, 250);
  auto* picture = new QLabel(this);
  picture->setObjectName("ProgramIcon");
  picture->setPixmap(AboutPicture());
  picture->setGeometry(16, 16, 64, 64);
  // Lines start at 16 and are spaced 20 apart, so the eight lines end at 156 + 16, above the OK
  // button at 212; their object names run AboutLine1 to AboutLine8.
  int top = 16;
  int index = 1;
  for (const QString& line : Lines()) {
    auto* label = new QLabel(line, this);
    label->setObjectName(QString("AboutLine%1").arg(index++));
    label->setGeometry(96, top, 196, 16);
    top += 20;
  }
  ok_->setObjectName("OKButton");
  ok_->setGeometry(112, 212, 75, 25);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
  // Without a primary screen the dialog keeps its default position; otherwise its centre goes to
  // the available area's centre (offset 150, 125).
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

// OK only hides the box, so the closed signal has to be emitted here.
void TAboutBox::OKButtonClick() {
  hide();
  Q_EMIT closed();
}

void TAboutBox::reject() {
  QDialog::reject();
  Q_EMIT closed();
}

void TAboutBox::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  Q_EMIT closed();
}

}  // namespace quadctl::ui
