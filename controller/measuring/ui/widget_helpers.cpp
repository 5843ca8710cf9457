/*
 * Helpers that create child widgets with an objectName at fixed geometries, colour flat panels
 * through their palette, lay radio buttons out in a grid and check a group's button without
 * signals. TabStopLabel paints text that contains a TAB itself, with narrower stops, and leaves
 * all other text to QLabel.
 */
#include "widget_helpers.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QTextOption>

namespace quadctl::measuring::ui {

namespace {
// With this window's font, stops seven average characters apart put the values of nearly all
// analyzer lines into one column.
constexpr double kTabStopChars = 7.0;
}  // namespace

void TabStopLabel::paintEvent(QPaintEvent* event) {
  // Text without a TAB keeps QLabel's own painting unchanged.
  if (!text().contains('\t')) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QTextOption option(alignment());
  option.setWrapMode(QTextOption::NoWrap);
  // The stop distance follows the current font: with an average character width of 6 pixels, the
  // stops fall 42 pixels apart.
  option.setTabStopDistance(kTabStopChars * fontMetrics().averageCharWidth());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(contentsRect(), text(), option);
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // adjustSize fits the label to its starting text; callers that expect longer text later set a
  // fixed width afterwards.
  label->adjustSize();
  label->move(x, y);
  return label;
}

QPushButton* placeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

QLabel* placeColourPanel(QWidget* parent, const char* name, QRect geometry) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setAutoFillBackground(true);
  return panel;
}

void setPanelColour(QLabel* panel, QColor colour) {
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  // The text colour is forced to black, whatever colour the panel gets.
  palette.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(palette);
}

QGroupBox* placeRadioGroup(QWidget* parent, const char* name, const QString& title, QRect geometry,
                           const QStringList& items, int columns, QButtonGroup* group) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  // Rows are rounded up so every item gets a cell. For example, a 185 x 41 box with three items in
  // three columns has one row, columns 59 pixels wide ((185 - 8) / 3) and rows 23 pixels high ((41
  // - 18) / 1).
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  const int columnWidth = (geometry.width() - 8) / columns;
  const int rowHeight = (geometry.height() - 18) / rows;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    button->setObjectName(QString("%1_%2").arg(name).arg(i));
    // The column is i / rows and the row is i % rows, so items fill a column downwards before
    // moving to the next one.
    button->setGeometry(6 + (i / rows) * columnWidth, 15 + (i % rows) * rowHeight, columnWidth - 2,
                        rowHeight);
    group->addButton(button, i);
  }
  group->setExclusive(true);
  return box;
}

void checkQuietly(QButtonGroup* group, int id) {
  QAbstractButton* button = group->button(id);
  // An id with no button leaves the group unchanged.
  if (button == nullptr) return;
  // Blocking both the group and the button silences the group's signals and this button's toggled
  // signal while the check changes; setChecked does not emit clicked in any case.
  const QSignalBlocker blockGroup(group);
  const QSignalBlocker blockButton(button);
  button->setChecked(true);
}

}  // namespace quadctl::measuring::ui
