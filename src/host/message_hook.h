// Hooks into the message loop: a filter offered every queued or input message before the window
// it is for, and an idle handler run whenever the loop has nothing left to do.
#pragma once

#include <functional>

#include "base/message_target.h"

namespace yilan::host {

class Window;

// A message as the loop takes it from the queue or from the input devices.
struct QueuedMessage {
  Window* window = nullptr;  // the window it is for
  unsigned message = 0;
  base::WParam wparam = 0;
  base::LParam lparam = 0;
};

// Sees every posted message, key, character, mouse and timer message before the window's own
// handling; returning true consumes it. An empty function removes the filter. Returns the
// previous filter.
using MessageFilter = std::function<bool(const QueuedMessage&)>;
MessageFilter SetMessageFilter(MessageFilter filter);

// Runs the filter (false without one). Used by the windows of the host.
bool FilterQueuedMessage(Window* window, unsigned message, base::WParam wparam,
                         base::LParam lparam);

// Called each time the loop (the main one or a modal one) is about to wait for more events.
// An empty function removes the handler. Returns the previous handler.
using IdleHandler = std::function<void()>;
IdleHandler SetIdleHandler(IdleHandler handler);

}  // namespace yilan::host
