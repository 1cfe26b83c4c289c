// Input made by a program instead of a person, for scripted runs and tests: the same window-system
// events a keyboard or mouse produces, queued behind what is already posted, so they pass
// through the host's translation (virtual keys, modifier state, buttons) and reach the handlers
// exactly as a person's input would.
#pragma once

#include "host/geometry.h"

namespace yilan::host {

class Window;

// `modifiers` are the hot-key bits MOD_ALT, MOD_CONTROL and MOD_SHIFT (host/virtual_keys.h).

// Presses and releases the modifiers and `vk` on `target`: the modifiers go down first and come
// up last, as fingers do. False when the window is not created or the key has no host key.
bool PostKeyStroke(Window& target, unsigned vk, unsigned modifiers = 0);

// A left click at `p` (client coordinates of `target`), delivered to the window under the point
// (`target` or one of its children). With `double_click` the second press arrives as a double
// click. False when the window is not created.
bool PostClick(Window& target, Point p, bool double_click = false, unsigned modifiers = 0);

// Presses the left button at `from`, moves with it held to `to` in a few steps and releases it
// there. Every event goes to the window under `from`, as a pressed button keeps the mouse.
bool PostDrag(Window& target, Point from, Point to, unsigned modifiers = 0);

}  // namespace yilan::host
