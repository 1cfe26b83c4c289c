// The menu page's tree (menu resource 130) as this page reads it: every level's entry 0 is a
// header "columns;rows;styles;title" that gives the level's list layout and title; entries
// 1 .. n-1 are shown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/menu_template.h"

namespace yilan::shell {

struct MenuHeader {
  int columns = 0;     // <= 0: derived from the entry count
  int rows = 0;        // <= 0: derived
  uint16_t flags = 0;  // CDrawList flags of the style letters
  std::string title;   // UTF-8; three blanks when the header has none
};

// Parses a header text. Missing or unreadable numbers count as 0 (derived).
MenuHeader ParseMenuHeader(std::string_view text);

// The level reached from `top` by the 1-based entry positions of `path`; null when a position
// does not name a sub-menu.
const std::vector<base::MenuItem>* MenuLevelAt(const std::vector<base::MenuItem>& top,
                                               std::span<const int> path);

// The shown texts of a level (entries 1 .. n-1), each cut to 127 bytes of GBK.
std::vector<std::string> MenuLevelTexts(const std::vector<base::MenuItem>& level);

}  // namespace yilan::shell
