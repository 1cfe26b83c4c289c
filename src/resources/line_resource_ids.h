// Numbers of the line drawings' property pages and their controls.
#pragma once

namespace yilan::resources {

inline constexpr unsigned kLineStyleDialog = 203;  // 线条风格
inline constexpr int IDC_LINE_LEFT_OPEN = 1125;    // 左
inline constexpr int IDC_LINE_RIGHT_OPEN = 1127;   // 右
inline constexpr int IDC_LINE_COLOR = 1135;
inline constexpr int IDC_LINE_STYLE = 1136;
inline constexpr int IDC_LINE_WIDTH = 1151;
inline constexpr int IDC_LINE_EXTEND = 1152;  // the group "延伸"

inline constexpr unsigned kLineStatDialog = 205;    // 直线状态
inline constexpr int IDC_LEVEL_CHECK_FIRST = 1125;  // 12 check boxes, 1125 .. 1136
inline constexpr int IDC_LEVEL_EDIT_FIRST = 1140;   // 12 edits, 1140 .. 1151

}  // namespace yilan::resources
