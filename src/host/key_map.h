// Qt key codes to the host's virtual-key codes and back. Host-internal.
#pragma once

#include <Qt>

namespace yilan::host {

// 0 when the key has no virtual-key code.
unsigned VirtualKeyFromQt(int qt_key, Qt::KeyboardModifiers modifiers);
// 0 when the virtual key has no Qt key.
int QtKeyFromVirtualKey(unsigned vk);
// Whether the original host marks this key as extended (KF_EXTENDED).
bool IsExtendedKey(unsigned vk);

// The modifier and button state of the latest input event the host has seen.
void NoteInputState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace yilan::host
