/*
 * Keeps an integer position within [minimum, maximum] and splits its width between two
 * auto-repeating arrow buttons. Each arrow click moves the position by one through setPosition and
 * then emits clicked with the direction, even when clamping left the position unchanged.
 */
#include "hstepper.h"

#include <QToolButton>
#include <algorithm>

namespace quadctl::ui {

HStepper::HStepper(int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      position_(std::clamp(position, minimum, maximum)),
      down_(new QToolButton(this)),
      up_(new QToolButton(this)) {
  down_->setArrowType(Qt::LeftArrow);
  up_->setArrowType(Qt::RightArrow);
  down_->setObjectName("Down");
  up_->setObjectName("Up");
  down_->setAutoRepeat(true);
  up_->setAutoRepeat(true);
  connect(down_, &QToolButton::clicked, this, &HStepper::stepDown);
  connect(up_, &QToolButton::clicked, this, &HStepper::stepUp);
}

void HStepper::setPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
}

void HStepper::setMaximum(int maximum) {
  // The maximum never falls below the minimum, and a position above the new maximum is pulled down
  // to it; e.g. minimum 0, position 7, setMaximum(5) leaves maximum 5 and position 5.
  maximum_ = std::max(maximum, minimum_);
  position_ = std::min(position_, maximum_);
}

void HStepper::stepUp() {
  setPosition(position_ + 1);
  Q_EMIT clicked(true);
}

void HStepper::stepDown() {
  setPosition(position_ - 1);
  Q_EMIT clicked(false);
}

void HStepper::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int half = width() / 2;
  down_->setGeometry(0, 0, half, height());
  up_->setGeometry(half, 0, width() - half, height());
}

}  // namespace quadctl::ui
