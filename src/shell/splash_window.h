// CSplashWindow: the pop-up at (0, 0) that shows the splash bitmap while start-up runs.
#pragma once

#include "host/window.h"

namespace yilan::shell {

class CSplashWindow : public host::Window {
 public:
  // Creates and shows the window with the bitmap's size; false when the bitmap is missing or the
  // window cannot be created.
  bool CreateSplash();

 protected:
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;
};

}  // namespace yilan::shell
