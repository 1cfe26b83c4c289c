/*
 * Wraps a QTimer in a TickTimer so that the returned object's lifetime bounds the ticks: the timer
 * starts in the constructor, and destroying the object destroys the QTimer and its connection.
 */
#include "host/tick_timer.h"

#include <QTimer>
#include <chrono>

namespace yilan::host {
namespace {

class QtTickTimer : public TickTimer {
 public:
  QtTickTimer(int ms, std::function<void()> tick) : tick_(std::move(tick)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick_(); });
    timer_.start(ms);
  }

 private:
  std::function<void()> tick_;
  // Declared after `tick_`, so it is destroyed first and cannot fire into a destroyed callback.
  QTimer timer_;
};

}  // namespace

std::unique_ptr<TickTimer> StartTickTimer(int ms, std::function<void()> tick) {
  return std::make_unique<QtTickTimer>(ms, std::move(tick));
}

long long SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace yilan::host
