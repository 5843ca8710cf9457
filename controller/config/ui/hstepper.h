// A horizontal up/down control: a left (down) and a right (up) arrow button that move an integer
// position between a minimum and a maximum, then report the click.
#pragma once

#include <QWidget>

class QToolButton;

namespace quadctl::ui {

class HStepper : public QWidget {
  Q_OBJECT
 public:
  HStepper(int minimum, int maximum, int position, QWidget* parent = nullptr);

  int position() const { return position_; }
  void setPosition(int position);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  void setMaximum(int maximum);

  // What a click on either arrow does; public so that tests can drive it like the operator.
  void stepUp();
  void stepDown();

 Q_SIGNALS:
  void clicked(bool up);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int minimum_;
  int maximum_;
  int position_;
  QToolButton* down_;
  QToolButton* up_;
};

}  // namespace quadctl::ui
