/*
 * Holds the numbered display colours and fonts as constant tables in fill order, exposed as spans
 * over static arrays that live for the whole program. MakeDisplayFontDesc turns one font entry
 * into a host font description, and SmallFontDesc derives the smaller underlined companion from
 * such a description. Nothing here creates host objects.
 */
#include "shell/display_tables.h"

#include <array>

namespace yilan::shell {

using host::RGB;

namespace {

// Numbers run in groups with gaps between them, and a lookup that walks this order stops at the
// first matching number.
constexpr std::array kColorFill = {
    DisplayColorEntry{1, RGB(0, 255, 255)},
    DisplayColorEntry{2, RGB(255, 255, 0)},
    DisplayColorEntry{3, RGB(255, 0, 0)},
    DisplayColorEntry{4, RGB(255, 255, 255)},
    DisplayColorEntry{5, RGB(0, 255, 0)},
    DisplayColorEntry{6, RGB(255, 255, 0)},
    DisplayColorEntry{7, RGB(255, 255, 255)},
    DisplayColorEntry{8, RGB(168, 168, 168)},
    DisplayColorEntry{9, RGB(255, 255, 84)},
    DisplayColorEntry{16, RGB(84, 255, 255)},
    DisplayColorEntry{17, RGB(84, 255, 255)},
    DisplayColorEntry{18, RGB(255, 255, 84)},
    DisplayColorEntry{19, RGB(255, 255, 84)},
    DisplayColorEntry{20, RGB(84, 255, 255)},
    DisplayColorEntry{21, RGB(255, 255, 255)},
    DisplayColorEntry{22, RGB(168, 0, 0)},
    DisplayColorEntry{23, RGB(168, 168, 168)},
    DisplayColorEntry{24, RGB(168, 0, 0)},
    DisplayColorEntry{25, RGB(168, 0, 0)},
    // A second entry for 1; never found, the first entry wins.
    DisplayColorEntry{1, RGB(168, 0, 0)},
    DisplayColorEntry{32, RGB(255, 255, 255)},
    DisplayColorEntry{33, RGB(84, 255, 255)},
    DisplayColorEntry{34, RGB(168, 168, 168)},
    DisplayColorEntry{35, RGB(255, 255, 255)},
    DisplayColorEntry{36, RGB(255, 255, 84)},
    DisplayColorEntry{37, RGB(255, 84, 255)},
    DisplayColorEntry{38, RGB(84, 255, 84)},
    DisplayColorEntry{39, RGB(84, 84, 255)},
    DisplayColorEntry{40, RGB(168, 168, 168)},
    DisplayColorEntry{41, RGB(255, 0, 0)},
    DisplayColorEntry{48, RGB(0, 255, 255)},
    DisplayColorEntry{49, RGB(255, 0, 0)},
    DisplayColorEntry{50, RGB(0, 255, 0)},
    DisplayColorEntry{51, RGB(0, 168, 168)},
    DisplayColorEntry{52, RGB(0, 0, 0)},
    DisplayColorEntry{53, RGB(255, 84, 84)},
    DisplayColorEntry{54, RGB(255, 255, 84)},
    DisplayColorEntry{55, RGB(255, 255, 84)},
    DisplayColorEntry{56, RGB(255, 255, 84)},
    DisplayColorEntry{57, RGB(255, 255, 84)},
};

constexpr std::string_view kKai = "楷体_GB2312";
constexpr std::string_view kSong = "宋体";

constexpr std::array kFontFill = {
    DisplayFontEntry{1, kKai, 24, kFontBold},
    DisplayFontEntry{2, kKai, 22, kFontBold},
    // Font 3 asks for no face; creation turns it into the default 16-pixel "宋体".
    DisplayFontEntry{3, {}, 22, 0},
    DisplayFontEntry{4, kSong, 16, 0},
    DisplayFontEntry{5, kKai, 22, kFontBold},
    DisplayFontEntry{6, kSong, 16, 0},
    DisplayFontEntry{7, kKai, 22, kFontBold},
    DisplayFontEntry{8, kKai, 22, kFontBold},
    DisplayFontEntry{9, kSong, 16, 0},
    DisplayFontEntry{16, kSong, 16, 0},
    DisplayFontEntry{17, kSong, 16, 0},
    DisplayFontEntry{18, kSong, 16, 0},
    DisplayFontEntry{19, kSong, 16, 0},
    DisplayFontEntry{20, kSong, 16, 0},
    DisplayFontEntry{21, kSong, 12, 0},
    DisplayFontEntry{22, "GB321", 12, 0},
};

}  // namespace

// The span views the static table directly, so callers may keep it.
std::span<const DisplayColorEntry> DisplayColorFill() {
  return kColorFill;
}
std::span<const DisplayFontEntry> DisplayFontFill() {
  return kFontFill;
}

// An empty face ignores `height` and `flags` completely; otherwise the height is negated for the
// host, so entry {2, kKai, 22, kFontBold} gives face 楷体_GB2312, height -22 and bold weight.
host::FontDesc MakeDisplayFontDesc(std::string_view face, int height, int flags) {
  host::FontDesc desc;
  if (face.empty()) {
    desc.face = std::string(kSong);
    desc.height = -16;
    return desc;
  }
  desc.face = std::string(face);
  desc.height = -height;
  // Each flag bit is tested separately, so combined flags such as kFontBold | kFontUnderline (10)
  // set both.
  desc.weight = (flags & kFontBold) ? host::FW_BOLD : host::FW_NORMAL;
  desc.italic = (flags & kFontItalic) != 0;
  desc.underline = (flags & kFontUnderline) != 0;
  return desc;
}

host::FontDesc SmallFontDesc(const host::FontDesc& font) {
  host::FontDesc desc = font;
  // Example: {"System", 16} becomes "宋体" at -16, and the step below turns it into -14.
  if (desc.face.empty() || desc.face == "System") {
    desc.face = std::string(kSong);
    desc.height = -desc.height;
  }
  // The size moves two pixels toward zero in either sign convention: -24 becomes -22, 16 becomes
  // 14, and a height of 0 stays 0.
  if (desc.height < 0) {
    desc.height += 2;
  } else if (desc.height > 0) {
    desc.height -= 2;
  }
  desc.underline = true;
  return desc;
}

}  // namespace yilan::shell
