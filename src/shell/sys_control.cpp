/*
 * Holds the display colours and fonts by number, built by Fill from the display tables, and
 * answers lookups by a linear search in table order; Instance gives the one static object, whose
 * lookups find nothing until Fill has run.
 */
#include "shell/sys_control.h"

namespace yilan::shell {

void CSysControl::Fill(const base::SettingsStore& store) {
  // Clearing first makes a second Fill replace both tables instead of appending to them.
  colors_.clear();
  fonts_.clear();
  big_font_size_ = store.ReadInt("System", "BigFontSize", 0);
  for (const DisplayColorEntry& e : DisplayColorFill()) colors_.emplace_back(e.number, e.color);
  for (const DisplayFontEntry& e : DisplayFontFill()) {
    fonts_.emplace_back(e.number,
                        host::Font::Create(MakeDisplayFontDesc(e.face, e.height, e.flags)));
  }
}

host::ColorRef CSysControl::GetColor(int number) const {
  for (const auto& [n, color] : colors_) {
    if (n == number) return color;
  }
  return kNoColor;
}

host::Font CSysControl::GetFont(int number) const {
  for (const auto& [n, font] : fonts_) {
    if (n == number) return font;
  }
  return {};
}

host::Font CSysControl::SmallFont(const host::Font& font) {
  return host::Font::Create(SmallFontDesc(font.Desc()));
}

CSysControl& CSysControl::Instance() {
  static CSysControl instance;
  return instance;
}

}  // namespace yilan::shell
