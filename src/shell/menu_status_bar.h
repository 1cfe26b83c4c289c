// CMenuStatusBar: the pop-up bar of eight labels (大盘分析 ... 系统工具) that rise under the
// pointer. It holds the main menu but sends no command.
#pragma once

#include "base/menu_template.h"
#include "shell/new_status_bar.h"

namespace yilan::shell {

class CMenuStatusBar : public CNewStatusBar {
 public:
  // Creates the bar as a visible pop-up owned by `parent`, all four border lines, extra height
  // 4, with its eight label panes. False without a parent or when a label string is missing.
  bool CreateMenuBar(host::Window* parent);

  int hot_pane() const { return hot_; }
  bool pressed() const { return pressed_; }
  const base::MenuTemplate* menu() const { return menu_; }

  // Raises the pane under `p` (client coordinates) and lowers the previous one.
  void TrackPointer(host::Point p);

 protected:
  // The bar's own background (the host's bar face), its border lines, then the labels: only
  // filled panes are filled, so the black labels stand on the face colour.
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;
  void OnMouseMove(unsigned flags, host::Point p) override;
  void OnLButtonDown(unsigned flags, host::Point p) override;
  void OnSetFocus() override;

 private:
  int hot_ = -1;
  bool pressed_ = false;
  const base::MenuTemplate* menu_ = nullptr;
};

}  // namespace yilan::shell
