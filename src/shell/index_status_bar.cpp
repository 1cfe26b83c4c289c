/*
 * Builds and draws the ticker of the two index panes. CreateIndexBar makes a bottom bar with a top
 * border and panes 59146 and 59147. SetPaneValue formats the figures with FormatIndexPaneText and
 * stores the result as the pane text. OnSize gives each pane half the bar's width. DrawPaneText
 * passes the stored text to LayoutIndexPane and paints the runs and the triangle it returns,
 * measuring text with the bar font or the small companion font.
 */
#include "shell/index_status_bar.h"

#include <array>

#include "host/surface.h"
#include "shell/sys_control.h"

namespace yilan::shell {

bool CIndexStatusBar::CreateIndexBar(host::Window* parent) {
  if (!CreateBar(parent, BarAlignBottom | BarBorderTop)) return false;
  static constexpr std::array<uint32_t, 2> kIds = {kShanghaiIndexPane, kShenzhenIndexPane};
  if (!SetIndicators(kIds)) return false;
  // The loop is fixed at two because kIds just above has exactly two entries.
  for (int i = 0; i < 2; ++i) layout_.SetPaneStyle(i, PaneFilled);
  return true;
}

int CIndexStatusBar::SetPaneValue(uint32_t id, const IndexFigures& figures, bool redraw) {
  const int index = IndexOfPane(id);
  // IndexOfPane is negative when this bar does not hold the id, so no text is formatted for it.
  if (index < 0) return 0;
  std::optional<std::string> text = FormatIndexPaneText(id, figures);
  if (!text) return 0;
  SetPaneText(index, *text, redraw);
  return 1;
}

void CIndexStatusBar::OnSize(unsigned type, int cx, int cy) {
  // Widths of 10 or less leave the pane widths as they are. Odd widths lose a pixel: at cx 801
  // each pane gets 400.
  if (cx > 10) {
    for (int i = 0; i < layout_.PaneCount(); ++i) {
      const StatusPane& p = layout_.Pane(i);
      layout_.SetPaneInfo(i, p.id, p.style, cx / 2);
    }
  }
  CNewStatusBar::OnSize(type, cx, cy);
}

void CIndexStatusBar::DrawPaneText(host::Surface& surface, const host::Rect& content, int index) {
  const StatusPane& pane = layout_.Pane(index);
  const CSysControl& sys = CSysControl::Instance();
  const host::Font small = CSysControl::SmallFont(font_);
  const int text_height = font_.Metrics().height;
  const IndexPaneDrawing d =
      LayoutIndexPane(pane.text, content, text_height, [&](RunFont f, std::string_view gbk) {
        return (f == RunFont::kBar ? font_ : small).TextExtent(gbk).cx;
      });
  host::SurfaceStateGuard guard(surface);
  const unsigned flags = host::DT_SINGLELINE | host::DT_VCENTER | host::DT_LEFT | host::DT_NOPREFIX;
  for (const TextRun& run : d.runs) {
    // Colour number 0 is plain black rather than a CSysControl colour.
    const host::ColorRef color = run.color == 0 ? host::RGB(0, 0, 0) : sys.GetColor(run.color);
    surface.SelectFont(run.font == RunFont::kBar ? font_ : small);
    surface.SetTextColor(color);
    if (run.opaque) {
      surface.SetBkMode(host::BkMode::kOpaque);
      // The opaque background is the channel-wise inverse of the text colour; red text
      // RGB(255,0,0) gets a cyan RGB(0,255,255) background.
      surface.SetBkColor(host::RGB(255 - host::GetRValue(color), 255 - host::GetGValue(color),
                                   255 - host::GetBValue(color)));
    } else {
      surface.SetBkMode(host::BkMode::kTransparent);
    }
    // Each run's rectangle reaches from its own x to the content's right edge and is left-aligned,
    // so the run starts exactly at run.x.
    host::Rect r{run.x, content.top, content.right, content.bottom};
    surface.DrawText(run.text, r, flags);
  }
  // LayoutIndexPane leaves the triangle empty for a plain text (no sign), so nothing is drawn
  // then.
  if (!d.triangle.empty()) {
    const host::ColorRef color = sys.GetColor(d.triangle_color);
    surface.SelectPen({host::PenStyle::kSolid, 1, color});
    surface.SelectBrush(host::Brush::Solid(color));
    surface.Polygon(d.triangle);
  }
}

}  // namespace yilan::shell
