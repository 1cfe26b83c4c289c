// CIndexStatusBar: the ticker of the two main indices (panes 59146 and 59147).
#pragma once

#include "shell/index_pane_text.h"
#include "shell/new_status_bar.h"

namespace yilan::shell {

class CIndexStatusBar : public CNewStatusBar {
 public:
  bool CreateIndexBar(host::Window* parent);
  // Only 59146 and 59147, and only when the bar has the pane; result 0 otherwise.
  int SetPaneValue(uint32_t id, const IndexFigures& figures, bool redraw = true);

 protected:
  void OnSize(unsigned type, int cx, int cy) override;
  void DrawPaneText(host::Surface& surface, const host::Rect& content, int index) override;
};

}  // namespace yilan::shell
