/*
 * Draws the home button from two bitmaps and behaves as a push button: pressing captures the
 * mouse, and releasing sends the command only when the pointer is still inside the button, so
 * dragging off cancels the click.
 */
#include "shell/home_button.h"

#include "host/resources.h"
#include "host/surface.h"
#include "host/window_messages.h"

namespace yilan::shell {

bool CHomeButton::CreateButton(host::Window* parent) {
  const std::optional<host::Size> up = host::BitmapSize(kUpBitmap);
  // Both bitmaps must exist; the window takes the size of the up bitmap.
  if (!up || !host::BitmapSize(kDownBitmap)) return false;
  return Create(parent, {0, 0, up->cx, up->cy}, host::WindowKind::kChild, kId);
}

void CHomeButton::OnPaint(host::Surface& surface, const host::Rect&) {
  surface.DrawBitmap(pressed_ ? kDownBitmap : kUpBitmap, 0, 0);
}

void CHomeButton::OnLButtonDown(unsigned, host::Point) {
  pressed_ = true;
  SetCapture();
  Invalidate();
}

void CHomeButton::OnLButtonUp(unsigned, host::Point p) {
  // A release without a matching press on this button is ignored.
  if (!pressed_) return;
  pressed_ = false;
  ReleaseCapture();
  Invalidate();
  if (ClientRect().Contains(p) && Parent()) Parent()->SendMessage(host::WM_COMMAND, kId, 0);
}

}  // namespace yilan::shell
