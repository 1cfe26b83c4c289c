// CDrawTitle: a text in a rectangle.
#pragma once

#include <string>

#include "pages/framework/draw_obj.h"

namespace yilan::pages {

class CDrawTitle : public CDrawObj {
 public:
  // `text` is GBK; `format` holds the host's DrawText alignment flags.
  CDrawTitle(const host::Rect& rect, std::string text, const host::Font& font, host::ColorRef color,
             unsigned format);

  const char* ClassName() const override { return "CDrawTitle"; }
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void Describe(JsonWriter& out) const override;

  const std::string& text() const { return text_; }
  // Repaints through `page` when the text changed.
  void SetText(std::string gbk, CBasePageView* page);

 private:
  std::string text_;
  host::Font font_;
  host::ColorRef color_;
  unsigned format_;
};

}  // namespace yilan::pages
