#pragma once

#include <QButtonGroup>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace quadctl::measuring::ui {

// A label whose TAB characters advance to stops a few average characters apart, as the tabbed
// texts of the analyzer expect; other labels keep the wider default stops.
class TabStopLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Small builders for controls placed at fixed pixel positions, named for lookup by objectName.
QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
QPushButton* placeButton(QWidget* parent, const char* name, const QString& text, QRect geometry);
// A flat panel showing a caption on a solid colour.
QLabel* placeColourPanel(QWidget* parent, const char* name, QRect geometry);
void setPanelColour(QLabel* panel, QColor colour);

// A titled group of radio buttons laid out in `columns` columns, exclusive through `group`
// whose ids are the item indices.
QGroupBox* placeRadioGroup(QWidget* parent, const char* name, const QString& title, QRect geometry,
                           const QStringList& items, int columns, QButtonGroup* group);

// Checks one button of an exclusive group without emitting its click signals.
void checkQuietly(QButtonGroup* group, int id);

}  // namespace quadctl::measuring::ui
