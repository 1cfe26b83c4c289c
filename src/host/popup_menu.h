// Pop-up menus from menu data (menu_template.h).
#pragma once

#include <functional>
#include <vector>

#include "base/menu_template.h"
#include "host/geometry.h"

namespace yilan::host {

class Window;

struct MenuItemState {
  bool checked = false;
  bool enabled = true;
};
// Asked for every command item when the menu opens (the frame's update handlers).
using MenuStateQuery = std::function<MenuItemState(unsigned command)>;

// Shows `items` at `screen_point` and waits for a choice. The chosen command is posted to
// `owner` as WM_COMMAND (code 0) and returned; 0 when the menu was dismissed. With a handler
// installed the handler chooses; a headless run without one dismisses the menu.
unsigned TrackPopupMenu(const std::vector<base::MenuItem>& items, Point screen_point, Window& owner,
                        const MenuStateQuery& state = {});

// The handler gets the items and the state query and returns a command (0 = dismiss). An empty
// function restores the real menu. Returns the previous handler.
using PopupMenuHandler =
    std::function<unsigned(const std::vector<base::MenuItem>&, const MenuStateQuery&)>;
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

}  // namespace yilan::host
