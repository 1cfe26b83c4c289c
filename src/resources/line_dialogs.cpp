// The line drawings' property pages.
#include <string>

#include "resources/line_resource_ids.h"
#include "resources/resource_data.h"

namespace yilan::resources {

// Builds the two property pages, line style first and line state second. Both are 170 by 112 and
// use 9-point 宋体.
std::vector<base::DialogTemplate> LineDrawingDialogs() {
  using K = base::ControlKind;
  using base::ControlTemplate;
  auto label = [](const char* text, int x, int y, int cx, int cy) {
    return ControlTemplate{base::IDC_STATIC, K::kStatic, text, x, y, cx, cy, 0, 0, 0};
  };
  // Every combo has the same 90 by 100 size and the CS_OWNERDRAW style, and only its id and
  // position change.
  auto combo = [](int id, int x, int y) {
    return ControlTemplate{id, K::kComboList, "", x, y, 90, 100, base::CS_OWNERDRAW, 0, 0};
  };

  base::DialogTemplate style;
  style.id = kLineStyleDialog;
  style.caption = "线条风格";
  style.cx = 170;
  style.cy = 112;
  style.font_face = "宋体";
  style.font_points = 9;
  style.controls = {
      label("宽度", 12, 12, 30, 10),
      combo(IDC_LINE_WIDTH, 46, 10),
      label("颜色", 12, 32, 30, 10),
      combo(IDC_LINE_COLOR, 46, 30),
      label("风格", 12, 52, 30, 10),
      combo(IDC_LINE_STYLE, 46, 50),
      {IDC_LINE_EXTEND, K::kGroup, "延伸", 8, 72, 128, 30, 0, 0, 0},
      {IDC_LINE_LEFT_OPEN, K::kCheck, "左", 20, 85, 40, 10, 0, 0, 0},
      {IDC_LINE_RIGHT_OPEN, K::kCheck, "右", 80, 85, 40, 10, 0, 0, 0},
  };

  base::DialogTemplate stat;
  stat.id = kLineStatDialog;
  stat.caption = "直线状态";
  stat.cx = 170;
  stat.cy = 112;
  stat.font_face = "宋体";
  stat.font_points = 9;
  // Two columns of six levels: a check box and the level's edit.
  for (int i = 0; i < 12; ++i) {
    // The first six levels fill the left column at x 8, and the next six fill the right column at
    // x 88.
    const int x = i < 6 ? 8 : 88;
    // Worked example: i = 7 gives x 88 and y 8 + 1 * 16 = 24, so its check box sits at y 25 and
    // its edit at x 112.
    const int y = 8 + (i % 6) * 16;
    // Ids run consecutively from the first check and first edit id, so level i's controls are
    // those two ids plus i.
    stat.controls.push_back(
        {IDC_LEVEL_CHECK_FIRST + i, K::kCheck, std::to_string(i + 1), x, y + 1, 22, 10, 0, 0, 0});
    stat.controls.push_back(
        {IDC_LEVEL_EDIT_FIRST + i, K::kEdit, "", x + 24, y, 48, 12, base::CS_AUTOHSCROLL, 0, 16});
  }
  // The returned order is style then stat.
  return {style, stat};
}

}  // namespace yilan::resources
