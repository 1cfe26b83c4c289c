#include "shell/menu_status_bar.h"

#include <array>
#include <cstdio>

#include "host/resources.h"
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
  menu_ = host::LoadMenu(kMainMenu);
  clicks_send_commands = false;
  layout_.extra_height = 4;
  layout_.bar_style = BarAlignTop | BarBorderAll;
  if (!Create(parent, {}, host::WindowKind::kPopup, kBarId)) return false;
  host::Font font = CSysControl::Instance().GetFont(3);
  SetBarFont(font.IsNull() ? host::Font::System() : font);
  if (!SetIndicators(kLabels)) return false;
  for (int i = 0; i < layout_.PaneCount(); ++i) layout_.SetPaneStyle(i, PaneNoBorder);
  return true;
}

void CMenuStatusBar::TrackPointer(host::Point p) {
  const int index = layout_.HitTest(p, ClientRect());
  if (index == hot_) return;
  if (hot_ >= 0 && hot_ < layout_.PaneCount()) {
    SetPaneStyle(hot_, layout_.Pane(hot_).style & ~PaneRaised);
  }
  hot_ = index;
  if (hot_ >= 0) SetPaneStyle(hot_, layout_.Pane(hot_).style | PaneRaised);
  UpdateWindow();
}

void CMenuStatusBar::OnMouseMove(unsigned, host::Point p) {
  TrackPointer(p);
}

void CMenuStatusBar::OnLButtonDown(unsigned, host::Point) {
  pressed_ = true;
}

void CMenuStatusBar::OnSetFocus() {
  pressed_ = false;
}

}  // namespace yilan::shell
