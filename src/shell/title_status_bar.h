// CTitleStatusBar: one wide pane with the current page's title, centred, in the page's colour.
#pragma once

#include "host/color.h"
#include "shell/new_status_bar.h"

namespace yilan::shell {

class CTitleStatusBar : public CNewStatusBar {
 public:
  bool CreateTitleBar(host::Window* parent);
  void SetTitleColor(host::ColorRef color);
  host::ColorRef title_color() const { return color_; }

 protected:
  void DrawPaneText(host::Surface& surface, const host::Rect& content, int index) override;

 private:
  host::ColorRef color_ = host::RGB(0, 0, 0);
};

}  // namespace yilan::shell
