// The numbered display colours and display fonts, as data: the fill order of CSysControl's
// tables and the font descriptions they are made from. No host objects are created here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/color.h"
#include "host/font.h"

namespace yilan::shell {

// The colour lookups answer this when no entry has the number.
inline constexpr host::ColorRef kNoColor = 0xFFFFFFFF;

// Font creation flags.
inline constexpr int kFontBold = 2;
inline constexpr int kFontItalic = 4;
inline constexpr int kFontUnderline = 8;

struct DisplayColorEntry {
  int number;
  host::ColorRef color;
};

struct DisplayFontEntry {
  int number;
  std::string_view face;  // UTF-8; empty asks for the default font
  int height;             // character height in pixels
  int flags;              // kFontBold, kFontItalic, kFontUnderline
};

// Colour entries in fill order. A number may appear twice; lookups take the first entry.
std::span<const DisplayColorEntry> DisplayColorFill();
// Font entries in fill order.
std::span<const DisplayFontEntry> DisplayFontFill();

// The description a font entry is made from: an absent or empty face gives "宋体" at 16 pixels
// with no flags whatever was asked; otherwise the face at character height `height` (negative
// height in the host's convention) with the weight and styles of `flags`.
host::FontDesc MakeDisplayFontDesc(std::string_view face, int height, int flags);

// The companion font of a display font: same face, two pixels smaller, underlined. A font
// without a face of its own (empty or "System") becomes "宋体" with the height's sign changed.
host::FontDesc SmallFontDesc(const host::FontDesc& font);

}  // namespace yilan::shell
