// The host's warning sound. Every beep of the system goes through Beep, so headless runs and
// tests can count or answer each one without a sound device.
#pragma once

#include <functional>

namespace yilan::host {

// Sounds the platform's bell (nothing in a headless run) and counts the beep; with a handler
// installed the handler is called instead of the bell.
void Beep();

// Beeps since the process started, sounded or handled.
int BeepCount();

// Replaces the bell with `handler` (an empty function restores the bell). Returns the previous
// handler.
using BeepHandler = std::function<void()>;
BeepHandler SetBeepHandler(BeepHandler handler);

}  // namespace yilan::host
