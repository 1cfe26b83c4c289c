// Menus as data: items with text and command id, pop-up sub-menus and separators.
#pragma once

#include <string>
#include <vector>

namespace yilan::base {

struct MenuItem {
  std::string text;  // UTF-8, '&' marks the mnemonic; empty with command 0 = separator
  unsigned command = 0;
  std::vector<MenuItem> popup;  // non-empty: a sub-menu (command unused)
  bool IsSeparator() const { return text.empty() && command == 0 && popup.empty(); }
  bool IsPopup() const { return !popup.empty(); }
};

struct MenuTemplate {
  unsigned id = 0;
  std::vector<MenuItem> items;
};

}  // namespace yilan::base
