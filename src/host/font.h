// Fonts made by face name, height, weight and style, as the display settings describe them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/geometry.h"

namespace yilan::host {

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct FontDesc {
  std::string face;  // the system's face name in UTF-8, e.g. "宋体"; empty for the default
  // The host's convention: negative = character height (em) in pixels, positive = cell height
  // (ascent + descent), 0 = 12-pixel characters.
  int height = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;  // height minus the character height
  int external_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
};

// A shared, immutable font. Copies are cheap and refer to the same font; a default-constructed
// Font is null and draws as the system font.
class Font {
 public:
  Font();
  ~Font();
  Font(const Font&);
  Font& operator=(const Font&);

  // Never fails: a face with no installed mapping uses the family of "宋体" (see font_table.h).
  static Font Create(const FontDesc& desc);
  // The host's system font: face "System", cell height 16, normal weight.
  static Font System();

  bool IsNull() const { return impl_ == nullptr; }
  // The description it was made from (the system font's for a null font).
  const FontDesc& Desc() const;
  TextMetrics Metrics() const;
  // Width and height of one line of GBK text; height is the font's cell height even when empty.
  Size TextExtent(std::string_view gbk) const;
  Size TextExtentUtf8(std::string_view utf8) const;
  // The installed family that draws this font.
  std::string FamilyName() const;

  friend bool operator==(const Font& a, const Font& b) { return a.impl_ == b.impl_; }

  struct Impl;
  const Impl& impl() const;

 private:
  std::shared_ptr<const Impl> impl_;
};

}  // namespace yilan::host
