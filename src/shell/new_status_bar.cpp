/*
 * Base window for the frame's bars. `StatusBarLayout` owns the panes, the bar style and the
 * geometry; this class creates the window, sets the font and height, turns layout changes into
 * invalidations, and paints the background, border lines and panes. When enabled, pane clicks send
 * the pane id to the parent as `WM_COMMAND`. Subclasses override painting and
 * `DrawPane`/`DrawPaneText`.
 */
#include "shell/new_status_bar.h"

#include <cstdio>

#include "base/gbk_codec.h"
#include "host/color.h"
#include "host/resources.h"
#include "host/surface.h"
#include "shell/sys_control.h"

namespace yilan::shell {

bool CNewStatusBar::CreateBar(host::Window* parent, uint32_t bar_style, unsigned id) {
  if (parent == nullptr) {
    std::fputs("pParentWnd==NULL\n", stderr);
    return false;
  }
  // The style goes in before `Create`; the height comes later from `SetBarFont`.
  layout_.bar_style = bar_style;
  if (!Create(parent, {}, host::WindowKind::kChild, id)) return false;
  host::Font font = CSysControl::Instance().GetFont(3);
  SetBarFont(font.IsNull() ? host::Font::System() : font);
  return true;
}

bool CNewStatusBar::SetIndicators(std::span<const uint32_t> ids) {
  // Pane widths are laid out against the parent's client width, or 800 without a parent.
  const int screen_width = Parent() ? Parent()->ClientRect().Width() : 800;
  const bool ok = layout_.SetIndicators(
      ids, screen_width,
      [](uint32_t id) -> std::optional<std::string> {
        // A missing string resource yields `nullopt`, which lets the layout report failure.
        if (!host::FindString(id)) return std::nullopt;
        return host::LoadStringGbk(id);
      },
      [this](std::string_view gbk) { return TextWidth(gbk); });
  if (!ok) std::fputs("SetIndicatorsFALSE\n", stderr);
  // Repaints whether or not the panes were built.
  Invalidate();
  return ok;
}

int CNewStatusBar::TextWidth(std::string_view gbk) const {
  return font_.TextExtent(gbk).cx;
}

void CNewStatusBar::ShowBar(bool show) {
  shown_ = show;
  Show(show);
}

void CNewStatusBar::SetBarFont(const host::Font& font) {
  font_ = font;
  const host::TextMetrics m = font_.Metrics();
  // `height_` stays 32767 until a font is set.
  height_ = layout_.HeightFor(m.height, m.internal_leading);
}

void CNewStatusBar::SetPaneInfo(int index, uint32_t id, uint32_t style, int width) {
  // The layout reports how much changed; `kPane` repaints only that pane's rectangle.
  switch (layout_.SetPaneInfo(index, id, style, width)) {
    case PaneRepaint::kNone:
      break;
    case PaneRepaint::kPane:
      Invalidate(PaneRect(index));
      break;
    case PaneRepaint::kBar:
      Invalidate();
      break;
  }
}

void CNewStatusBar::SetPaneStyle(int index, uint32_t style) {
  // Out-of-range indexes are ignored; the pane's id and width are kept.
  if (index < 0 || index >= layout_.PaneCount()) return;
  const StatusPane& p = layout_.Pane(index);
  SetPaneInfo(index, p.id, style, p.width);
}

bool CNewStatusBar::SetPaneText(int index, std::string_view gbk, bool redraw) {
  // False from the layout means an unchanged text or a bad index; an unchanged valid index still
  // returns true, without repainting.
  if (!layout_.SetPaneText(index, gbk)) return index >= 0 && index < layout_.PaneCount();
  if (redraw) Invalidate(PaneRect(index));
  return true;
}

void CNewStatusBar::OnSize(unsigned, int, int) {
  Invalidate();
}

void CNewStatusBar::OnSetText(const std::string& utf8) {
  // Window text goes to pane 0 as GBK; a bar without panes ignores it.
  if (layout_.PaneCount() > 0) SetPaneText(0, base::Utf8ToGbk(utf8));
}

void CNewStatusBar::OnLButtonDown(unsigned, host::Point p) {
  if (!clicks_send_commands || Parent() == nullptr) return;
  const int index = layout_.HitTest(p, ClientRect());
  // A click off the panes, or on the ignored pane, sends nothing; otherwise the pane id goes as
  // the command id with 0.
  if (index < 0 || index == ignored_click_pane) return;
  Parent()->SendMessage(host::WM_COMMAND, layout_.Pane(index).id, 0);
}

void CNewStatusBar::OnPaint(host::Surface& surface, const host::Rect& clip) {
  const host::Rect client = ClientRect();
  const CSysControl& sys = CSysControl::Instance();
  // Background and border come from the control's colour table.
  surface.FillRect(client, sys.GetColor(52));
  const host::ColorRef border = sys.GetColor(21);
  const uint32_t style = layout_.bar_style;
  if (style & BarBorderTop)
    surface.FillRect({client.left, client.top, client.right, client.top + 1}, border);
  if (style & BarBorderBottom) {
    surface.FillRect({client.left, client.bottom - 1, client.right, client.bottom}, border);
  }
  if (style & BarBorderLeft)
    surface.FillRect({client.left, client.top, client.left + 1, client.bottom}, border);
  if (style & BarBorderRight) {
    surface.FillRect({client.right - 1, client.top, client.right, client.bottom}, border);
  }
  const std::vector<host::Rect> rects = layout_.PaneRects(client);
  for (size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].Intersects(clip)) DrawPane(surface, rects[i], static_cast<int>(i));
  }
}

void CNewStatusBar::DrawPane(host::Surface& surface, const host::Rect& r, int index) {
  const StatusPane& pane = layout_.Pane(index);
  const bool raised = (pane.style & PaneRaised) != 0;
  host::Rect content = r;
  // Filled panes are filled and their content is inset 2 horizontally only; other panes are also
  // inset 1 vertically.
  if (pane.style & PaneFilled) {
    surface.FillRect(r, CSysControl::Instance().GetColor(52));
    content = {r.left + 2, r.top, r.right - 2, r.bottom};
  } else {
    content = {r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
  }
  // A raised pane gets a border even with `PaneNoBorder`; raised puts light at top-left, otherwise
  // shadow, so the pane looks sunk.
  if (!(pane.style & PaneNoBorder) || raised) {
    const host::ColorRef shadow = host::GetSysColor(host::SysColor::kButtonShadow);
    const host::ColorRef light = host::GetSysColor(host::SysColor::kButtonHighlight);
    const host::ColorRef top_left = raised ? light : shadow;
    const host::ColorRef bottom_right = raised ? shadow : light;
    surface.FillRect({r.left, r.top, r.right, r.top + 1}, top_left);
    surface.FillRect({r.left, r.top, r.left + 1, r.bottom}, top_left);
    surface.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    surface.FillRect({r.right - 1, r.top, r.right, r.bottom}, bottom_right);
  }
  if (pane.text.empty()) return;
  if (pane.style & PaneIcon) {
    // The text names an icon; a pane that is not raised draws the "D" variant, e.g. "Save" becomes
    // "SaveD".
    std::string name = pane.text + (raised ? "" : "D");
    surface.DrawIcon(name, content.left, content.top);
    return;
  }
  DrawPaneText(surface, content, index);
}

void CNewStatusBar::DrawPaneText(host::Surface& surface, const host::Rect& content, int index) {
  const StatusPane& pane = layout_.Pane(index);
  // The guard restores the surface's font, mode and colour when drawing ends.
  host::SurfaceStateGuard guard(surface);
  surface.SelectFont(font_);
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SetTextColor((pane.style & PaneDisabled) ? host::GetSysColor(host::SysColor::kGrayText)
                                                   : host::RGB(0, 0, 0));
  // A copy is made, so `DrawText` works on its own rectangle.
  host::Rect r = content;
  surface.DrawText(pane.text, r,
                   host::DT_SINGLELINE | host::DT_VCENTER | host::DT_LEFT | host::DT_NOPREFIX);
}

}  // namespace yilan::shell
