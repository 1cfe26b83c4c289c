/*
 * Makes the inherited status bar a one-pane title strip and paints that pane's text itself, using
 * the bar's font and the colour set by SetTitleColor.
 */
#include "shell/title_status_bar.h"

#include <array>

#include "host/surface.h"

namespace yilan::shell {

bool CTitleStatusBar::CreateTitleBar(host::Window* parent) {
  layout_.extra_height = 20;
  if (!CreateBar(parent, BarAlignTop | BarBorderBottom)) return false;
  layout_.bar_style &= ~BarBorderBottom;
  SetBarFont(font_);  // the height without the border line
  static constexpr std::array<uint32_t, 1> kIds = {0};
  if (!SetIndicators(kIds)) return false;
  layout_.SetPaneStyle(0, PaneStretch | PaneFilled);
  return true;
}

void CTitleStatusBar::SetTitleColor(host::ColorRef color) {
  color_ = color;
  // Invalidate makes the next paint draw the pane in the new colour.
  Invalidate();
}

void CTitleStatusBar::DrawPaneText(host::Surface& surface, const host::Rect& content, int index) {
  host::SurfaceStateGuard guard(surface);
  surface.SelectFont(font_);
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SetTextColor(color_);
  // The text starts 5 pixels below the pane's top, and DT_TOP keeps it there instead of centring
  // it vertically.
  host::Rect r{content.left, content.top + 5, content.right, content.bottom};
  surface.DrawText(layout_.Pane(index).text, r,
                   host::DT_SINGLELINE | host::DT_CENTER | host::DT_TOP | host::DT_NOPREFIX);
}

}  // namespace yilan::shell
