// Colours as the host's 32-bit colour reference: 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace yilan::host {

using ColorRef = uint32_t;

constexpr ColorRef RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) |
         (static_cast<ColorRef>(b) << 16);
}
constexpr uint8_t GetRValue(ColorRef c) {
  return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GetGValue(ColorRef c) {
  return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(ColorRef c) {
  return static_cast<uint8_t>((c >> 16) & 0xFF);
}

// The system colours the bars and focus rectangles use (a light grey scheme).
enum class SysColor {
  kButtonFace,
  kButtonShadow,
  kButtonHighlight,
  kGrayText,
  kWindow,
  kWindowText
};
ColorRef GetSysColor(SysColor which);

}  // namespace yilan::host
