// The seven window timers and the capture's poll timer as QTimers with Qt::PreciseTimer on the Qt
// event loop.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

#include "link/timer_service.h"

namespace quadctl::link {

class QtTimerService final : public QObject, public TimerService {
  Q_OBJECT

 public:
  explicit QtTimerService(QObject* parent = nullptr);

  // Called on every timeout, on the thread of the event loop; usually Controller::OnTimer.
  void setHandler(std::function<void(TimerId)> handler) { handler_ = std::move(handler); }

  void Start(TimerId id, int intervalMs) override;
  void Stop(TimerId id) override;
  bool IsActive(TimerId id) const override;

 private:
  QTimer* timer(TimerId id) const;

  std::array<QTimer*, kTimerCount> timers_{};
  std::function<void(TimerId)> handler_;
};

}  // namespace quadctl::link
