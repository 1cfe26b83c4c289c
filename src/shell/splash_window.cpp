/*
 * Creates a pop-up window at the screen origin with exactly the splash bitmap's size and paints
 * the bitmap into it; when the bitmap's size cannot be read, no window is created.
 */
#include "shell/splash_window.h"

#include "host/resources.h"
#include "host/surface.h"
#include "resources/shell_resource_ids.h"

namespace yilan::shell {

bool CSplashWindow::CreateSplash() {
  const std::optional<host::Size> size = host::BitmapSize(resources::kSplashBitmap);
  if (!size) return false;
  if (!Create(nullptr, {0, 0, size->cx, size->cy}, host::WindowKind::kPopup)) return false;
  Show(true);
  UpdateWindow();
  return true;
}

void CSplashWindow::OnPaint(host::Surface& surface, const host::Rect&) {
  surface.DrawBitmap(resources::kSplashBitmap, 0, 0);
}

}  // namespace yilan::shell
