// Building blocks shared by the quote panels: display colours and fonts through the page, row
// specs with their separator lines, the width-template value column.
#pragma once

#include <string>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/framework/draw_table.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/panel_values.h"

namespace yilan::pages::panel {

inline constexpr int kBorderColor = 22;
inline constexpr int kCaptionColor = 20;

inline host::ColorRef Color(CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

inline host::Font Font(CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  return frame ? frame->GetFont(number) : host::Font();
}

inline TablePen Border(CBasePageView* page, int color = kBorderColor) {
  return {kPenInsideFrame, 1, 1, Color(page, color)};
}

// The areas of a panel's changed cells, each repainted on its own; cells that overlap or touch
// (the rows of one run) are joined. Unchanged cells between two changed ones are not repainted,
// which one area covering them all would do.
class ChangedCells {
 public:
  void Add(const host::Rect& r) {
    if (r.IsEmpty()) return;
    if (!areas_.empty() && areas_.back().Inflated(0, 1).Intersects(r))
      areas_.back() = areas_.back().Union(r);
    else
      areas_.push_back(r);
  }
  // Nothing of a cell is drawn outside its panel: the repaints stay off the neighbours.
  void Invalidate(CBasePageView* page, const host::Rect& within) const {
    if (!page) return;
    for (const host::Rect& r : areas_) page->Invalidate(r.Intersect(within));
  }

 private:
  std::vector<host::Rect> areas_;
};

// A row of a panel: its caption (GBK), spec flags, cell colour and whether a line follows it.
struct RowDef {
  std::string caption;
  uint16_t flags;
  int color;
  bool line = false;
};

inline std::vector<TableSpec> RowSpecs(CBasePageView* page, const std::vector<RowDef>& rows,
                                       int caption_color = kCaptionColor, uint16_t format = 1) {
  std::vector<TableSpec> specs;
  for (const RowDef& r : rows) {
    TableSpec s;
    s.flags = r.flags;
    s.caption = r.caption;
    s.caption_color = Color(page, caption_color);
    s.color_id = r.color;
    s.format = format;
    if (r.line) s.separator = Border(page);
    specs.push_back(std::move(s));
  }
  return specs;
}

// The value column: as wide as its caption, a width template.
inline TableSpec ValueColumn(CBasePageView* page, const char* width_template,
                             uint16_t flags = 0x200, uint16_t format = 1) {
  TableSpec s;
  s.flags = flags;
  s.caption = width_template;
  s.caption_color = Color(page, kCaptionColor);
  s.color_id = kColorByMarker;
  s.format = format;
  return s;
}

// The security of a record as the panel formats it, with the page's code table.
inline PanelSecurity SecurityOf(CBasePageView* page, const protocol::CodeRecord& record) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  return MakePanelSecurity(frame ? frame->Codes() : nullptr, record);
}

// Renames a row: the table offers no setter for captions, and its spec records are its own
// (never const objects), so the cast is sound.
inline void SetRowCaption(CDrawTable& table, int row, std::string gbk) {
  auto& specs = const_cast<std::vector<TableSpec>&>(table.row_specs());
  if (row >= 0 && row < static_cast<int>(specs.size())) {
    if (gbk.size() >= TableSpec::kCaptionSize) gbk.resize(TableSpec::kCaptionSize - 1);
    specs[row].caption = std::move(gbk);
  }
}

// Repaints the whole panel.
inline void Repaint(CDrawObj* panel, CBasePageView* page) {
  if (!page) return;
  panel->set_last_drawn(panel->position());
  page->InvalidateObject(panel);
}

}  // namespace yilan::pages::panel
