/*
 * A scrolling view object that holds one parsed document, its layout and a scroll offset, and
 * paints the page with a vertical scroll bar on its right. ShowText parses new text and only marks
 * the layout stale. EnsureLayout, called by each reader of the layout, rebuilds it when it is
 * marked stale or the width left of the bar has changed. ScrollTo keeps the offset between zero
 * and MaxScroll, and HitTest maps a point to an arrow, track, link or control. Navigation details
 * are read back only by Describe.
 */
#include "pages/info/html_view.h"

#include <algorithm>

#include "host/surface.h"
#include "host/virtual_keys.h"
#include "info/html_parser.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/info/html_describe.h"
#include "pages/info/html_painter.h"

namespace yilan::pages {
namespace {

using host::RGB;

// Scroll bar colours; a pressed arrow is darker than its resting face.
constexpr host::ColorRef kTrackColor = RGB(64, 64, 64);
constexpr host::ColorRef kArrowFace = RGB(192, 192, 192);
constexpr host::ColorRef kArrowPressed = RGB(128, 128, 128);
constexpr host::ColorRef kThumbColor = RGB(160, 160, 160);
// The smallest thumb length in pixels, unless the track itself is shorter.
constexpr int kMinThumb = 8;

}  // namespace

CHtmlView::CHtmlView(const host::Rect& rect, std::string picture_folder,
                     host::ColorRef default_color)
    : CDrawObj(rect), default_color_(default_color), measure_(std::move(picture_folder)) {
  set_flags(0);
}

CHtmlView::~CHtmlView() = default;

// A new document always starts at the top. The layout is not rebuilt here but waits for the next
// reader of it.
void CHtmlView::ShowText(std::string_view gbk, bool complete, CBasePageView* page) {
  info::HtmlParser parser(measure_, default_color_);
  document_ = parser.Parse(gbk, complete);
  complete_ = complete;
  relayout_ = true;
  scroll_ = 0;
  if (page != nullptr) page->InvalidateObject(this);
}

void CHtmlView::SetNavigation(int category, std::string address, std::vector<std::string> history) {
  category_ = category;
  address_ = std::move(address);
  history_ = std::move(history);
}

void CHtmlView::EnsureLayout() const {
  // Layout uses the width left of the scroll bar, which is kept free whether or not the bar is
  // shown.
  const int width = std::max(position().Width() - kHtmlScrollBarWidth, 0);
  if (!relayout_ && width == laid_width_) return;
  // The layout writes table sizes and break positions back into the document it reads.
  auto& document = const_cast<info::HtmlDocument&>(document_);
  layout_ = info::LayoutHtml(document, measure_, width);
  laid_width_ = width;
  relayout_ = false;
}

const info::HtmlLayout& CHtmlView::layout() const {
  EnsureLayout();
  return layout_;
}

// Never below 1, so a view shorter than the bottom margin still counts one row.
int CHtmlView::ViewHeight() const {
  return std::max(position().Height() - kHtmlBottomMargin, 1);
}

int CHtmlView::MaxScroll() const {
  EnsureLayout();
  return std::max(layout_.height - ViewHeight(), 0);
}

bool CHtmlView::ScrollTo(int y, CBasePageView* page) {
  const int clamped = std::clamp(y, 0, MaxScroll());
  // Returns false, and invalidates nothing, when clamping leaves the offset unchanged.
  if (clamped == scroll_) return false;
  scroll_ = clamped;
  if (page != nullptr) page->InvalidateObject(this);
  return true;
}

bool CHtmlView::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (!CDrawObj::MoveTo(rect, page)) return false;
  relayout_ = true;
  // Because the relayout flag is set, MaxScroll lays the document out at the new width first, so
  // the offset is clamped against the new height.
  scroll_ = std::min(scroll_, MaxScroll());
  return true;
}

// A negative value marks the up arrow as pressed and a positive value the down arrow, as
// DrawScrollBar reads it.
void CHtmlView::set_pressed_arrow(int arrow, CBasePageView* page) {
  if (arrow == pressed_arrow_) return;
  pressed_arrow_ = arrow;
  if (page != nullptr) page->InvalidateObject(this);
}

int CHtmlView::OnKey(unsigned vk, unsigned, unsigned, CBasePageView* page) {
  switch (vk) {
    case host::VK_PRIOR:
      ScrollBy(-kHtmlPageStep, page);
      return 1;
    case host::VK_NEXT:
      ScrollBy(kHtmlPageStep, page);
      return 1;
    case host::VK_END:
      ScrollTo(MaxScroll(), page);
      return 1;
    case host::VK_HOME:
      ScrollTo(0, page);
      return 1;
    case host::VK_UP:
      ScrollBy(-kHtmlLineStep, page);
      return 1;
    case host::VK_DOWN:
      ScrollBy(kHtmlLineStep, page);
      return 1;
    // Left and right are reported as handled without scrolling; 0 passes every other key on.
    case host::VK_LEFT:
    case host::VK_RIGHT:
      return 1;
    default:
      return 0;
  }
}

host::Rect CHtmlView::ScrollBarRect() const {
  const host::Rect& r = position();
  return {r.right - kHtmlScrollBarWidth, r.top, r.right, r.bottom};
}

HtmlHit CHtmlView::HitTest(host::Point p, std::string* link_target, int* control) const {
  EnsureLayout();
  const host::Rect& r = position();
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return HtmlHit::kNothing;
  const host::Rect bar = ScrollBarRect();
  if (p.x >= bar.left) {
    // Over the bar, nothing is hit when there is nothing to scroll. Otherwise the top and bottom
    // squares are the arrows, and the rest is split at the bar's middle, not at the thumb.
    if (MaxScroll() == 0) return HtmlHit::kNothing;
    if (p.y < bar.top + kHtmlScrollBarWidth) return HtmlHit::kUpArrow;
    if (p.y >= bar.bottom - kHtmlScrollBarWidth) return HtmlHit::kDownArrow;
    const int middle = (bar.top + bar.bottom) / 2;
    return p.y < middle ? HtmlHit::kTrackAbove : HtmlHit::kTrackBelow;
  }
  const int x = p.x - r.left;
  // Converts to document coordinates by adding the scroll offset. Links are tested before
  // controls, so a link wins where the two overlap.
  const int y = p.y - r.top + scroll_;
  for (const info::HtmlBox& link : layout_.links) {
    if (!link.Contains(x, y)) continue;
    if (link_target != nullptr) {
      *link_target = document_.links[static_cast<size_t>(link.index)].target;
    }
    return HtmlHit::kLink;
  }
  for (const info::HtmlBox& box : layout_.controls) {
    if (!box.Contains(x, y)) continue;
    if (control != nullptr) *control = box.index;
    return HtmlHit::kControl;
  }
  return HtmlHit::kNothing;
}

void CHtmlView::Draw(host::Surface& surface, const host::Rect& clip) {
  EnsureLayout();
  const host::Rect& r = position();
  // The clip is intersected with the view minus the bar's column, so the page never paints under
  // the bar.
  host::Rect area{std::max(clip.left, r.left), std::max(clip.top, r.top),
                  std::min(clip.right, r.right - kHtmlScrollBarWidth),
                  std::min(clip.bottom, r.bottom)};
  if (!area.IsEmpty()) {
    host::SurfaceStateGuard guard(surface);
    surface.IntersectClipRect(area);
    PaintHtml(surface, document_, layout_, measure_, r.left, r.top, scroll_, area, control_faces_);
  }
  DrawScrollBar(surface);
  set_last_drawn(r);
}

void CHtmlView::DrawScrollBar(host::Surface& surface) const {
  const int max_scroll = MaxScroll();
  if (max_scroll == 0) return;
  const host::Rect bar = ScrollBarRect();
  const int w = kHtmlScrollBarWidth;
  surface.FillRect(bar, kTrackColor);
  const host::Rect up{bar.left, bar.top, bar.right, bar.top + w};
  const host::Rect down{bar.left, bar.bottom - w, bar.right, bar.bottom};
  surface.FillRect(up, pressed_arrow_ < 0 ? kArrowPressed : kArrowFace);
  surface.FillRect(down, pressed_arrow_ > 0 ? kArrowPressed : kArrowFace);
  // The arrows: small triangles in black.
  for (int i = 0; i < 5; ++i) {
    const int cx = bar.left + w / 2;
    surface.FillRect({cx - i, up.top + 6 + i, cx + i + 1, up.top + 7 + i}, RGB(0, 0, 0));
    surface.FillRect({cx - i, down.bottom - 7 - i, cx + i + 1, down.bottom - 6 - i}, RGB(0, 0, 0));
  }
  // The track is the bar less its two arrow squares. The thumb takes the document's visible share
  // of the track and is kept between the minimum and the whole track: a 200-pixel track, a
  // 300-pixel view and a 1200-pixel document give 50. Products are taken in 64 bits.
  const int track = std::max(bar.Height() - 2 * w, 1);
  const int thumb = std::clamp(
      static_cast<int>(static_cast<int64_t>(track) * ViewHeight() / std::max(layout_.height, 1)),
      std::min(kMinThumb, track), track);
  // The thumb moves over the track less its own length in proportion to scroll over MaxScroll, so
  // at the last scroll its bottom meets the down arrow. MaxScroll is not zero here.
  const int top =
      up.bottom + static_cast<int>(static_cast<int64_t>(track - thumb) * scroll_ / max_scroll);
  surface.FillRect({bar.left + 2, top, bar.right - 2, top + thumb}, kThumbColor);
}

void CHtmlView::Describe(JsonWriter& out) const {
  // The layout is updated first, so the height, maximum scroll and layout written below all match
  // the current document.
  EnsureLayout();
  out.BeginObject();
  DescribeBase(out);
  out.Key("category").Int(category_);
  out.Key("address").StringGbk(address_);
  out.Key("history").BeginArray();
  for (const std::string& entry : history_) out.StringGbk(entry);
  out.EndArray();
  out.Key("complete").Bool(complete_);
  out.Key("document_title").StringGbk(document_.title);
  out.Key("document_height").Int(layout_.height);
  out.Key("scroll").Int(scroll_);
  out.Key("max_scroll").Int(MaxScroll());
  out.Key("text_bytes").Int(static_cast<int64_t>(document_.text.size()));
  out.Key("control_faces").Bool(control_faces_);
  out.Key("layout");
  DescribeHtmlLayout(out, document_, layout_);
  out.EndObject();
}

}  // namespace yilan::pages
