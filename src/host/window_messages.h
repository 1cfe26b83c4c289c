// Window message numbers and parameter packing as on the original platform. Messages with a
// virtual handler in host::Window are dispatched to it; every other number reaches OnMessage.
#pragma once

#include <cstdint>

#include "base/message_target.h"

namespace yilan::host {

// The message parameter types are the base layer's, so that the kernel can address a window
// without the host.
using base::LParam;
using base::LResult;
using base::WParam;

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_SETTEXT = 0x000C;
constexpr unsigned WM_GETTEXT = 0x000D;
constexpr unsigned WM_GETTEXTLENGTH = 0x000E;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
// Sent to the ancestors of the window under a moving pointer (wparam = that window's Window*,
// lparam = MAKELPARAM(hit-test code, WM_MOUSEMOVE)), outermost first, until one answers nonzero.
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_HOTKEY = 0x0312;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

// Hit-test codes of WM_SETCURSOR.
constexpr unsigned HTCLIENT = 1;
constexpr unsigned HTTOP = 12;

// WM_SIZE kinds.
constexpr unsigned SIZE_RESTORED = 0;
constexpr unsigned SIZE_MINIMIZED = 1;

constexpr uint16_t LOWORD(uintptr_t v) {
  return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HIWORD(uintptr_t v) {
  return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
constexpr LParam MAKELPARAM(int lo, int hi) {
  return static_cast<LParam>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
constexpr WParam MAKEWPARAM(int lo, int hi) {
  return static_cast<WParam>(static_cast<uint32_t>(MAKELPARAM(lo, hi)));
}
// Signed coordinates from a mouse message's second parameter.
constexpr int GET_X_LPARAM(LParam l) {
  return static_cast<int16_t>(l & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LParam l) {
  return static_cast<int16_t>((l >> 16) & 0xFFFF);
}

}  // namespace yilan::host
