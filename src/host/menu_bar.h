// The window menu of a top-level window: a menu bar built from menu data along the top of the
// window, outside its client area (on the original host the menu is part of the window frame).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/menu_template.h"
#include "host/popup_menu.h"

namespace yilan::host {

class Window;

class MenuBar {
 public:
  MenuBar();
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Builds the bar from `menu` on `window` (created, top-level) and shows it. A chosen item is
  // posted to the window as WM_COMMAND (code 0). `state` is asked for every command item when
  // one of the bar's menus opens and on UpdateStates. False when the window is not a created
  // top-level window or a bar is attached already.
  bool Attach(Window& window, const base::MenuTemplate& menu, MenuStateQuery state);
  void Detach();
  bool IsAttached() const;

  // Shows or hides the bar; the window's client area grows or shrinks with it.
  void Show(bool show);
  bool IsShown() const;
  // Pixels the bar takes at the top of the window; 0 while hidden.
  int Height() const;

  // Asks the state query for every item again.
  void UpdateStates();
  // The state an item shows; none for a command that is not on the bar.
  std::optional<MenuItemState> ShownState(unsigned command) const;
  // Chooses an item as a person would: the command is posted to the window. False for a
  // command that is not on the bar or is disabled.
  bool Choose(unsigned command);
  // The titles of the bar's menus, in order (UTF-8, as in the menu data).
  std::vector<std::string> Titles() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace yilan::host
