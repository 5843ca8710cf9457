/*
 * Creates kTimerCount precise QTimers, each owned by the service through its Qt parent. Timer id n
 * maps to index n-1, and every timeout forwards its id to the handler. An id outside that range
 * turns Start and Stop into no-ops and makes IsActive return false.
 */
#include "link/qt/qt_timer_service.h"

namespace quadctl::link {

QtTimerService::QtTimerService(QObject* parent) : QObject(parent) {
  for (int i = 0; i < kTimerCount; ++i) {
    auto* t = new QTimer(this);
    t->setTimerType(Qt::PreciseTimer);
    t->setObjectName(QStringLiteral("Timer%1").arg(i + 1));
    const auto id = static_cast<TimerId>(i + 1);
    connect(t, &QTimer::timeout, this, [this, id] {
      // Timeouts that fire before a handler is set are dropped.
      if (handler_) handler_(id);
    });
    timers_[static_cast<std::size_t>(i)] = t;
  }
}

QTimer* QtTimerService::timer(TimerId id) const {
  const int index = static_cast<int>(id) - 1;
  if (index < 0 || index >= kTimerCount) return nullptr;
  return timers_[static_cast<std::size_t>(index)];
}

void QtTimerService::Start(TimerId id, int intervalMs) {
  if (QTimer* t = timer(id)) t->start(intervalMs);
}

void QtTimerService::Stop(TimerId id) {
  if (QTimer* t = timer(id)) t->stop();
}

bool QtTimerService::IsActive(TimerId id) const {
  const QTimer* t = timer(id);
  return t != nullptr && t->isActive();
}

}  // namespace quadctl::link
