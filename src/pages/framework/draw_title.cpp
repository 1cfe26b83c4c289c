/*
 * Draws its text into its position with its own font, colour and alignment flags, restoring the
 * surface's state afterwards, and repaints through the page when the text changes.
 */
#include "pages/framework/draw_title.h"

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"

namespace yilan::pages {

CDrawTitle::CDrawTitle(const host::Rect& rect, std::string text, const host::Font& font,
                       host::ColorRef color, unsigned format)
    : CDrawObj(rect), text_(std::move(text)), font_(font), color_(color), format_(format) {}

void CDrawTitle::Draw(host::Surface& surface, const host::Rect&) {
  // A null font draws in the surface's current font, and the matching restore on the last line is
  // then skipped.
  const host::Font old_font = font_.IsNull() ? surface.CurrentFont() : surface.SelectFont(font_);
  const host::BkMode old_mode = surface.SetBkMode(host::BkMode::kTransparent);
  const host::ColorRef old_color = surface.SetTextColor(color_);
  host::Rect r = position();
  surface.DrawText(text_, r, format_);
  surface.SetTextColor(old_color);
  surface.SetBkMode(old_mode);
  if (!font_.IsNull()) surface.SelectFont(old_font);
}

void CDrawTitle::SetText(std::string gbk, CBasePageView* page) {
  // An unchanged text returns early, so no repaint is requested.
  if (gbk == text_) return;
  text_ = std::move(gbk);
  // Without a page the new text is stored but nothing is marked for repaint.
  if (page) {
    set_last_drawn(position());
    page->InvalidateObject(this);
  }
}

void CDrawTitle::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("text").StringGbk(text_);
  out.Key("color").Int(color_);
  out.Key("format").Int(format_);
  out.EndObject();
}

}  // namespace yilan::pages
