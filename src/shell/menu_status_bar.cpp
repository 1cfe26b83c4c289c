/*
 * A pop-up variant of `CNewStatusBar` that shows label panes which rise under the pointer.
 * `CreateMenuBar` loads the main menu, switches off click commands, sets the layout's height and
 * border style, creates the window and builds flat label panes. `TrackPointer`, driven by mouse
 * moves, keeps `hot_` as the raised pane, or -1 for none. Painting uses the system button face,
 * not the base bar colour.
 */
#include "shell/menu_status_bar.h"

#include <array>
#include <cstdio>

#include "host/color.h"
#include "host/resources.h"
#include "host/surface.h"
#include "shell/sys_control.h"

namespace yilan::shell {

namespace {
constexpr unsigned kMainMenu = 2;
constexpr std::array<uint32_t, 8> kLabels = {106, 121, 122, 123, 129, 125, 130, 127};
}  // namespace

bool CMenuStatusBar::CreateMenuBar(host::Window* parent) {
  if (parent == nullptr) {
    std::fputs("pParentWnd==NULL\n", stderr);
    return false;
  }
  // The menu is only kept for `menu()`; with `clicks_send_commands` false, pane clicks send
  // nothing.
  menu_ = host::LoadMenu(kMainMenu);
  clicks_send_commands = false;
  // Set before `SetBarFont`, which computes the bar height through the layout.
  layout_.extra_height = 4;
  layout_.bar_style = BarAlignTop | BarBorderAll;
  if (!Create(parent, {}, host::WindowKind::kPopup, kBarId)) return false;
  host::Font font = CSysControl::Instance().GetFont(3);
  SetBarFont(font.IsNull() ? host::Font::System() : font);
  // Fails when a label string resource is missing.
  if (!SetIndicators(kLabels)) return false;
  // Panes start flat; `DrawPane` still draws a border on a raised pane.
  for (int i = 0; i < layout_.PaneCount(); ++i) layout_.SetPaneStyle(i, PaneNoBorder);
  return true;
}

void CMenuStatusBar::TrackPointer(host::Point p) {
  const int index = layout_.HitTest(p, ClientRect());
  // Moving within the same pane changes nothing and repaints nothing.
  if (index == hot_) return;
  // The old index is range-checked before it is lowered.
  if (hot_ >= 0 && hot_ < layout_.PaneCount()) {
    SetPaneStyle(hot_, layout_.Pane(hot_).style & ~PaneRaised);
  }
  hot_ = index;
  // Off every pane the index is -1, so only the previous pane is lowered.
  if (hot_ >= 0) SetPaneStyle(hot_, layout_.Pane(hot_).style | PaneRaised);
  // Paints the invalidated panes now, so the raise shows during the move.
  UpdateWindow();
}

void CMenuStatusBar::OnPaint(host::Surface& surface, const host::Rect& clip) {
  const host::Rect client = ClientRect();
  surface.FillRect(client, host::GetSysColor(host::SysColor::kButtonFace));
  const host::ColorRef border = CSysControl::Instance().GetColor(21);
  const uint32_t style = layout_.bar_style;
  if (style & BarBorderTop)
    surface.FillRect({client.left, client.top, client.right, client.top + 1}, border);
  if (style & BarBorderBottom)
    surface.FillRect({client.left, client.bottom - 1, client.right, client.bottom}, border);
  if (style & BarBorderLeft)
    surface.FillRect({client.left, client.top, client.left + 1, client.bottom}, border);
  if (style & BarBorderRight)
    surface.FillRect({client.right - 1, client.top, client.right, client.bottom}, border);
  const std::vector<host::Rect> rects = layout_.PaneRects(client);
  for (size_t i = 0; i < rects.size(); ++i) {
    // Only panes meeting the clip rectangle are redrawn.
    if (rects[i].Intersects(clip)) DrawPane(surface, rects[i], static_cast<int>(i));
  }
}

void CMenuStatusBar::OnMouseMove(unsigned, host::Point p) {
  TrackPointer(p);
}

void CMenuStatusBar::OnLButtonDown(unsigned, host::Point) {
  // The base handler is not called, so a press records state but sends no command.
  pressed_ = true;
}

void CMenuStatusBar::OnSetFocus() {
  pressed_ = false;
}

}  // namespace yilan::shell
