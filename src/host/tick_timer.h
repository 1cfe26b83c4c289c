// A repeating timer for objects that have no window (the secure relay), on the UI thread.
#pragma once

#include <functional>
#include <memory>

namespace yilan::host {

class TickTimer {
 public:
  virtual ~TickTimer() = default;
};

// Calls `tick` every `ms` milliseconds until the returned object is destroyed.
std::unique_ptr<TickTimer> StartTickTimer(int ms, std::function<void()> tick);

// Milliseconds of a steady clock, for timeouts.
long long SteadyMilliseconds();

}  // namespace yilan::host
