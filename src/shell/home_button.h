// The menu page's home button (control 102): an owner-drawn push button with bitmap 215 while
// up and 216 while held down. A click sends the command 102 to its parent.
#pragma once

#include "host/window.h"

namespace yilan::shell {

class CHomeButton : public host::Window {
 public:
  static constexpr unsigned kId = 102;
  static constexpr unsigned kUpBitmap = 215;
  static constexpr unsigned kDownBitmap = 216;

  // Creates the button sized to its bitmap; false (and no window) when a bitmap is missing.
  bool CreateButton(host::Window* parent);
  bool pressed() const { return pressed_; }

 protected:
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;
  void OnLButtonDown(unsigned flags, host::Point p) override;
  void OnLButtonUp(unsigned flags, host::Point p) override;

 private:
  bool pressed_ = false;
};

}  // namespace yilan::shell
