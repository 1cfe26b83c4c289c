/*
 * Implements the base display object: eight handle points around its rectangle, hit testing and
 * dragging of those handles, moving and resizing, and a 26-byte persistent form. Repaints go
 * through the page's InvalidateObject after last_drawn_ is set to the area to repaint; MoveTo
 * invalidates twice, once for the old rectangle and once for the new. Resize and MoveHandle both
 * end in the virtual MoveTo, so minimum sizes and any subclass override of MoveTo apply to them
 * too. Most other virtuals are empty defaults a subclass replaces.
 */
#include "pages/framework/draw_obj.h"

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages/framework/page_frame.h"
#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"

namespace yilan::pages {

CDrawObj::CDrawObj(const host::Rect& position) : position_(position), last_drawn_(position) {}

CDrawObj::~CDrawObj() = default;

void CDrawObj::Show(bool visible, CBasePageView* page) {
  visible_ = visible ? 1 : 0;
  if (page) {
    // last_drawn_ is set to the current position so the repaint covers the whole object, whether
    // it is appearing or disappearing.
    last_drawn_ = position_;
    page->InvalidateObject(this);
  }
}

int CDrawObj::HandleCount() const {
  return 8;
}

host::Point CDrawObj::HandlePoint(int n) const {
  const host::Rect& r = position_;
  // Integer halves round toward the left and top: a rectangle from x 0 to 5 puts the middle
  // handles at x 2.
  const int mid_x = r.left + (r.right - r.left) / 2;
  const int mid_y = r.top + (r.bottom - r.top) / 2;
  switch (n) {
    case 1:
      return {r.left, r.top};
    case 2:
      return {mid_x, r.top};
    case 3:
      return {r.right, r.top};
    case 4:
      return {r.right, mid_y};
    case 5:
      return {r.right, r.bottom};
    case 6:
      return {mid_x, r.bottom};
    case 7:
      return {r.left, r.bottom};
    case 8:
      return {r.left, mid_y};
    default:
      // Any other number falls back to the top-left corner point.
      return {r.left, r.top};
  }
}

std::optional<host::Cursor> CDrawObj::HandleCursor(int n) const {
  using host::CursorShape;
  switch (n) {
    case 1:
    case 5:
      return host::Cursor::Standard(CursorShape::kSizeNWSE);
    case 2:
    case 6:
      return host::Cursor::Standard(CursorShape::kSizeNS);
    case 3:
    case 7:
      return host::Cursor::Standard(CursorShape::kSizeNESW);
    case 4:
    case 8:
      return host::Cursor::Standard(CursorShape::kSizeWE);
    default:
      return std::nullopt;
  }
}

void CDrawObj::OnReply(const PageReply&, CBasePageView*) {}

void CDrawObj::Draw(host::Surface&, const host::Rect&) {}

void CDrawObj::DrawHandles(host::Surface& surface, int state, const host::Rect& clip) {
  // The normalized position is tested so a rectangle stored with right < left or bottom < top
  // still meets the clip.
  if (!position_.Normalized().Intersects(clip) || !(flags_ & kObjHandles)) return;
  if (state != 1 && state != 2) return;
  for (int n = 1; n <= HandleCount(); ++n) {
    const host::Point p = HandlePoint(n);
    // Each square runs from p-2 to p+3 exclusive, five pixels centred on the handle; inverting
    // again restores the pixels, so a second call erases the handles.
    surface.InvertRect({p.x - 2, p.y - 2, p.x + 3, p.y + 3});
  }
}

void CDrawObj::Resize(int width, int height, CBasePageView* page) {
  // The top-left corner stays put; going through the virtual MoveTo keeps the minimum size checks
  // and any subclass fitting.
  MoveTo({position_.left, position_.top, position_.left + width, position_.top + height}, page);
}

bool CDrawObj::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (rect == position_ || rect.Width() < min_width_ || rect.Height() < min_height_) return false;
  if (page) {
    // First repaint: last_drawn_ holds the old rectangle while the page is told.
    last_drawn_ = position_;
    page->InvalidateObject(this);
  }
  position_ = rect;
  last_drawn_ = rect;
  // Second repaint, now with last_drawn_ on the new rectangle.
  if (page) page->InvalidateObject(this);
  return true;
}

int CDrawObj::HitHandle(int x, int y, CBasePageView*, bool) {
  for (int n = 1; n <= HandleCount(); ++n) {
    const host::Point p = HandlePoint(n);
    // A handle at (-1, -1) is skipped, so a subclass can hide a handle by returning that point.
    if (p.x == -1 && p.y == -1) continue;
    // The test is inclusive on both sides, a 7 x 7 square: for a handle at (10, 10), x and y from
    // 7 to 13 hit.
    if (x >= p.x - 3 && x <= p.x + 3 && y >= p.y - 3 && y <= p.y + 3) return n;
  }
  return 0;
}

bool CDrawObj::IntersectsRect(const host::Rect& rect) const {
  if ((flags_ & kObjNoHit) || !visible()) return false;
  const host::Rect mine = position_.Normalized();
  // A zero-size object counts as meeting any rectangle.
  if (mine.IsEmpty()) return true;
  return mine.Intersects(rect.Normalized());
}

void CDrawObj::MoveHandle(int handle, int x, int y, CBasePageView* page) {
  host::Rect r = position_;
  switch (handle) {
    case 2:
      r.top = y;
      break;
    case 3:
      r.right = x;
      r.top = y;
      break;
    case 4:
      r.right = x;
      break;
    case 5:
      r.right = x;
      r.bottom = y;
      break;
    case 6:
      r.bottom = y;
      break;
    case 7:
      r.left = x;
      r.bottom = y;
      break;
    case 8:
      r.left = x;
      break;
    default:  // 1 and anything else: the top-left corner
      r.left = x;
      r.top = y;
      break;
  }
  // MoveTo may refuse a rectangle below the minimum size, leaving the object where it was for this
  // step of the drag.
  MoveTo(r, page);
}

void CDrawObj::OnDoubleClick(int, CBasePageView*) {}

void CDrawObj::ReleaseHandle(int, int, int, CBasePageView*) {}

void CDrawObj::Remove() {
  if (owner_) owner_->DestroyObject(this);
}

int CDrawObj::OnKey(unsigned, unsigned, unsigned, CBasePageView*) {
  return 0;
}

void CDrawObj::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.EndObject();
}

void CDrawObj::DescribeBase(JsonWriter& out) const {
  out.Key("class").String(ClassName());
  out.Key("rect").RectArray(position_.left, position_.top, position_.right, position_.bottom);
  out.Key("visible").Bool(visible());
  out.Key("flags").Int(flags_);
}

void CDrawObj::Save(std::vector<uint8_t>& out) const {
  // Six 32-bit fields and one 16-bit field make the 26 bytes.
  protocol::ByteWriter w(kPersistentSize);
  w.I32(position_.left);
  w.I32(position_.top);
  w.I32(position_.right);
  w.I32(position_.bottom);
  w.I32(min_width_);
  w.I32(min_height_);
  w.U16(flags_);
  const auto& bytes = w.bytes();
  out.insert(out.end(), bytes.begin(), bytes.end());
}

bool CDrawObj::Load(std::span<const uint8_t> bytes, CPageDoc* owner) {
  protocol::ByteReader r(bytes);
  host::Rect p;
  p.left = r.I32();
  p.top = r.I32();
  p.right = r.I32();
  p.bottom = r.I32();
  const int min_w = r.I32();
  const int min_h = r.I32();
  const uint16_t flags = r.U16();
  // Fields are read into locals first and assigned only once the reader reports that every read
  // succeeded; that is what keeps a short input from half-updating the object, its owner included.
  if (!r.ok()) return false;
  position_ = p;
  last_drawn_ = p;
  min_width_ = min_w;
  min_height_ = min_h;
  flags_ = flags;
  owner_ = owner;
  return true;
}

const PageFrame* CDrawObj::Frame() const {
  return owner_ ? owner_->frame() : nullptr;
}

host::ColorRef CDrawObj::DisplayColor(int number) const {
  const PageFrame* f = Frame();
  if (!f) return host::RGB(255, 255, 255);
  const host::ColorRef c = f->GetColor(number);
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

void CDrawObj::Export(std::vector<std::vector<std::string>>&) const {}

}  // namespace yilan::pages
