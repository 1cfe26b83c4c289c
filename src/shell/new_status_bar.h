// CNewStatusBar: a bar window of the frame with panes (the control-bar fields live in its
// StatusBarLayout). It paints what the layout computes; subclasses draw their pane texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/font.h"
#include "host/window.h"
#include "shell/status_bar_layout.h"

namespace yilan::host {
class Surface;
}

namespace yilan::shell {

class CNewStatusBar : public host::Window {
 public:
  // Bar window id of every bar of the frame.
  static constexpr unsigned kBarId = 59393;

  // Creates the bar as a child of `parent` with `bar_style`, display font 3 (the system font
  // when it is missing) and the height that font gives. False without a parent.
  bool CreateBar(host::Window* parent, uint32_t bar_style, unsigned id = kBarId);
  // Panes from the string resources of `ids` (see StatusBarLayout::SetIndicators).
  virtual bool SetIndicators(std::span<const uint32_t> ids);

  const StatusBarLayout& layout() const { return layout_; }
  StatusBarLayout& layout() { return layout_; }
  int IndexOfPane(uint32_t id) const { return layout_.IndexOfPane(id); }
  host::Rect PaneRect(int index) const { return layout_.PaneRect(index, ClientRect()); }
  void SetPaneInfo(int index, uint32_t id, uint32_t style, int width);
  void SetPaneStyle(int index, uint32_t style);
  // Stores GBK text; an unchanged text does nothing. With `redraw` the pane is invalidated.
  bool SetPaneText(int index, std::string_view gbk, bool redraw = true);

  // Shows or hides the bar and remembers it for the frame's layout, which runs before the frame
  // itself is visible.
  void ShowBar(bool show);
  bool IsShown() const { return shown_; }

  void SetBarFont(const host::Font& font);
  const host::Font& bar_font() const { return font_; }
  // The height the font gives.
  int BarHeight() const { return height_; }
  // Clicks on panes send their ids to the parent as commands (not on the menu label bar).
  bool clicks_send_commands = true;
  int ignored_click_pane = -1;

 protected:
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;
  void OnLButtonDown(unsigned flags, host::Point p) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnSetText(const std::string& utf8) override;

  virtual void DrawPane(host::Surface& surface, const host::Rect& rect, int index);
  virtual void DrawPaneText(host::Surface& surface, const host::Rect& content, int index);
  int TextWidth(std::string_view gbk) const;

  StatusBarLayout layout_;
  host::Font font_;
  int height_ = 32767;
  bool shown_ = false;
};

}  // namespace yilan::shell
