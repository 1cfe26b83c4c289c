/*
 * Computes the status bar panes without drawing. SetIndicators builds the pane list from ids, the
 * setters change one pane and report what needs repainting, and PaneRects lays the panes out left
 * to right inside InsideRect. PaneRect and HitTest both go through PaneRects, so hits are measured
 * against the same rectangles that are painted.
 */
#include "shell/status_bar_layout.h"

namespace yilan::shell {

bool StatusBarLayout::SetIndicators(std::span<const uint32_t> ids, int screen_width,
                                    const StringLookup& strings, const TextWidth& width) {
  // Filled into a local vector, so that a missing string clears panes_ instead of leaving it half
  // built.
  std::vector<StatusPane> panes(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    StatusPane& pane = panes[i];
    pane.id = ids[i];
    if (pane.id == 0) {
      // E.g. a screen 1024 pixels wide gives a separator 256 pixels wide.
      pane.width = screen_width / 4;
      if (i == 0) pane.style = PaneStretch | PaneNoBorder;
      continue;
    }
    std::optional<std::string> text = strings(pane.id);
    if (!text) {
      panes_.clear();
      return false;
    }
    pane.text = std::move(*text);
    pane.width = width(pane.text);
  }
  panes_ = std::move(panes);
  return true;
}

int StatusBarLayout::IndexOfPane(uint32_t id) const {
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (panes_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

PaneRepaint StatusBarLayout::SetPaneInfo(int index, uint32_t id, uint32_t style, int width) {
  if (index < 0 || index >= PaneCount()) return PaneRepaint::kNone;
  StatusPane& pane = panes_[static_cast<size_t>(index)];
  PaneRepaint repaint = PaneRepaint::kNone;
  // The id changes without asking for any repaint.
  pane.id = id;
  if (pane.style != style) {
    pane.style = style;
    repaint = PaneRepaint::kPane;
  }
  // Width is checked after style, so a call that changes both reports kBar, which covers the pane
  // as well.
  if (pane.width != width) {
    pane.width = width;
    repaint = PaneRepaint::kBar;
  }
  return repaint;
}

PaneRepaint StatusBarLayout::SetPaneStyle(int index, uint32_t style) {
  if (index < 0 || index >= PaneCount()) return PaneRepaint::kNone;
  const StatusPane& pane = panes_[static_cast<size_t>(index)];
  return SetPaneInfo(index, pane.id, style, pane.width);
}

bool StatusBarLayout::SetPaneText(int index, std::string_view gbk) {
  if (index < 0 || index >= PaneCount()) return false;
  std::string& text = panes_[static_cast<size_t>(index)].text;
  if (text == gbk) return false;
  text.assign(gbk);
  return true;
}

host::Rect StatusBarLayout::InsideRect(const host::Rect& client) const {
  host::Rect r = client;
  if (bar_style & BarBorderLeft) ++r.left;
  if (bar_style & BarBorderTop) ++r.top;
  if (bar_style & BarBorderRight) --r.right;
  if (bar_style & BarBorderBottom) --r.bottom;
  r.left += left_inset;
  r.top += top_inset;
  r.bottom -= bottom_inset;
  return r;
}

std::vector<host::Rect> StatusBarLayout::PaneRects(const host::Rect& client) const {
  std::vector<host::Rect> rects;
  rects.reserve(panes_.size());
  const host::Rect inside = InsideRect(client);
  // Slack is what remains after each pane's width + kPaneExtra and the gaps between panes; e.g.
  // inside width 500, panes of 100 and 50, gap 2: 500 - 104 - 54 - 2 = 340.
  int slack = inside.Width();
  for (const StatusPane& pane : panes_) slack -= pane.width + kPaneExtra;
  if (!panes_.empty()) slack -= (PaneCount() - 1) * pane_gap;
  int x = inside.left;
  for (const StatusPane& pane : panes_) {
    int right = x + pane.width + kPaneExtra;
    // Only the first stretch pane takes the slack, and only when it is positive; when the panes
    // overflow they keep their widths and run past the right edge.
    if ((pane.style & PaneStretch) && slack > 0) {
      right += slack;
      slack = 0;
    }
    rects.push_back({x, inside.top, right, inside.bottom});
    x = right + pane_gap;
  }
  return rects;
}

host::Rect StatusBarLayout::PaneRect(int index, const host::Rect& client) const {
  if (index < 0 || index >= PaneCount()) return {};
  return PaneRects(client)[static_cast<size_t>(index)];
}

int StatusBarLayout::HitTest(host::Point point, const host::Rect& client) const {
  // Points in the borders or insets hit no pane.
  if (!InsideRect(client).Contains(point)) return -1;
  const std::vector<host::Rect> rects = PaneRects(client);
  for (size_t i = 0; i < rects.size(); ++i) {
    // The rectangles run left to right, so a point in the gap between two panes counts as the pane
    // to its right.
    if (rects[i].right >= point.x) return static_cast<int>(i);
  }
  return -1;
}

int StatusBarLayout::HeightFor(int font_height, int internal_leading) const {
  // E.g. a font of height 16 with internal leading 3, the default insets and top and bottom
  // borders: 16 - 3 + 1 + 1 + 0 + 1 + 1 = 17.
  int height = font_height - internal_leading + top_inset + bottom_inset + extra_height;
  if (bar_style & BarBorderTop) ++height;
  if (bar_style & BarBorderBottom) ++height;
  return height;
}

}  // namespace yilan::shell
