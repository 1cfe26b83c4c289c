/*
 * Holds a page's display list of draw objects, which it owns, plus a selection of raw pointers
 * into that list, and routes keys, commands, replies, painting and mouse input to them. Keys go
 * first to selected objects, then to all objects, and keys nobody handles go on to the frame; page
 * commands become the same keys or switch the drawing-tool mode. A mouse press picks one drag
 * state (divider, handle, move or rubber band); later moves follow it and the release completes
 * it. Grid changes are undone when LayoutPage rejects them, and data replies arrive through a
 * registered "Clx Notify" message.
 */
#include "pages/framework/base_page_view.h"

#include <algorithm>

#include "host/popup_menu.h"
#include "host/resources.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "pages/framework/csv.h"
#include "pages/framework/draw_obj.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages/framework/page_frame.h"
#include "protocol/request_header.h"

namespace yilan::pages {
namespace {

// Registered on first use and cached; OnMessage compares each message it receives against this id.
unsigned ClxNotifyMessage() {
  static const unsigned id = base::RegisterWindowMessage("Clx Notify");
  return id;
}

host::Cursor Arrow() {
  return host::Cursor::Standard(host::CursorShape::kArrow);
}

}  // namespace

CBasePageView::CBasePageView() = default;

// The selection holds raw pointers into objects_, so it is emptied first and never points at a
// destroyed object.
CBasePageView::~CBasePageView() {
  selection_.clear();
  objects_.clear();
}

// --- page interface

void CBasePageView::InitialUpdate() {
  // Sets the extent to the client size and marks it as set; until this runs, OnSize ignores every
  // size.
  const host::Rect client = ClientRect();
  scroll_extent_ = {client.Width(), client.Height()};
  extent_set_ = true;
}

void CBasePageView::DrawPage(host::Surface&) {}

// Selected visible objects get the key first, then every visible object in list order, and the
// first non-zero result is returned. A selected object that returns 0 is asked a second time in
// the later loop.
int CBasePageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  // Copies: a key handler may change the lists.
  const std::vector<CDrawObj*> selected = selection_;
  for (CDrawObj* obj : selected) {
    if (!obj->visible()) continue;
    if (int r = obj->OnKey(vk, repeat, flags, this)) return r;
  }
  // Indexed, so that objects appended by a handler are reached as well.
  for (size_t i = 0; i < objects_.size(); ++i) {
    CDrawObj* obj = objects_[i].get();
    if (!obj->visible()) continue;
    if (int r = obj->OnKey(vk, repeat, flags, this)) return r;
  }
  return 0;
}

// The default accepts any layout; RecalcGrid and DragDivider undo the grid change when this
// returns false.
bool CBasePageView::LayoutPage() {
  return true;
}

// Only kExtentResized changes the scroll extent; any other reason is ignored here.
void CBasePageView::SetPageExtent(int width, int height, int reason) {
  if (reason == kExtentResized) scroll_extent_ = {width, height};
}

void CBasePageView::RequestData() {}

std::optional<protocol::CodeRecord> CBasePageView::NextStock(const protocol::CodeRecord&) {
  return std::nullopt;
}

std::optional<protocol::CodeRecord> CBasePageView::PrevStock(const protocol::CodeRecord&) {
  return std::nullopt;
}

host::LResult CBasePageView::OnClxNotify(host::WParam, const kernel::ClxNotification& n) {
  // AcceptReply receives this page's rules and the latest sequence handed out by
  // NextRequestSequence; when it yields nothing, the notification is ignored.
  const std::optional<PageReply> reply = AcceptReply(n, ReplyRules(), CurrentRequestSequence());
  if (!reply) return 0;
  // By index: an object's reply handler may add objects.
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->OnReply(*reply, this);
  return 0;
}

std::span<const ReplyRule> CBasePageView::ReplyRules() const {
  return {};
}

// Shows the title bar again only when a title is set, then enables and shows the page and asks for
// fresh data.
void CBasePageView::Reactivate() {
  if (!title_.empty()) {
    if (PageFrame* f = Frame()) {
      f->ShowTitleBar(true);
      f->SetTitleBar(title_, title_color_, title_font_);
    }
  }
  Enable(true);
  Show(true);
  RequestData();
}

// Writes one JSON object holding the page fields, the grid's column and row sizes, the list
// indices of selected objects, whatever DescribePage adds, and then each object's own description.
void CBasePageView::Describe(JsonWriter& out) const {
  out.BeginObject();
  out.Key("class").String(ClassName());
  out.Key("kind").Int(descriptor_.kind);
  out.Key("param").Int(descriptor_.param);
  out.Key("code").String(descriptor_.code.Text());
  out.Key("security_type").Int(descriptor_.code.type);
  out.Key("title").StringGbk(title_);
  out.Key("active").Bool(active_);
  out.Key("tool_mode").Int(static_cast<int>(tool_mode_));
  out.Key("grid").BeginObject();
  out.Key("columns").BeginArray();
  for (const GridSpec& s : grid_.column_specs()) out.Int(s.size);
  out.EndArray();
  out.Key("rows").BeginArray();
  for (const GridSpec& s : grid_.row_specs()) out.Int(s.size);
  out.EndArray();
  out.EndObject();
  out.Key("selected").BeginArray();
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (IsSelected(objects_[i].get())) out.Int(static_cast<int64_t>(i));
  }
  out.EndArray();
  DescribePage(out);
  out.Key("objects").BeginArray();
  for (const auto& obj : objects_) obj->Describe(out);
  out.EndArray();
  out.EndObject();
}

void CBasePageView::DescribePage(JsonWriter&) const {}

// Joins each object's exported rows as CSV. Objects with no rows add nothing, and consecutive
// blocks are separated by an extra "\r\n".
std::string CBasePageView::ExportCsv() const {
  std::string csv;
  for (const auto& obj : objects_) {
    std::vector<std::vector<std::string>> rows;
    obj->Export(rows);
    if (rows.empty()) continue;
    if (!csv.empty()) csv += "\r\n";
    csv += ToCsv(rows);
  }
  return csv;
}

// --- document, activation, title

PageFrame* CBasePageView::Frame() const {
  // Null when the page has no document, and every frame call in this file is skipped in that case.
  return document_ ? document_->frame() : nullptr;
}

void CBasePageView::SetActive(bool active) {
  // Calling again with the same value repaints nothing.
  if (active_ == active) return;
  active_ = active;
  // Handles appear or disappear.
  for (CDrawObj* obj : selection_) InvalidateObject(obj);
}

void CBasePageView::SetTitle(std::string gbk, host::ColorRef color, const host::Font& font) {
  title_ = std::move(gbk);
  title_color_ = color;
  title_font_ = font;
  // An empty title is stored but leaves the frame's title bar as it is.
  if (title_.empty()) return;
  if (PageFrame* f = Frame()) {
    f->ShowTitleBar(true);
    f->SetTitleBar(title_, title_color_, title_font_);
  }
}

// --- display list

CDrawObj* CBasePageView::AddObject(std::unique_ptr<CDrawObj> object) {
  // The owner is set before the object joins the list; the returned pointer stays valid until
  // DestroyObject removes it.
  object->set_owner(document_);
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

// Takes the object out of the selection first and sets last_drawn to its current position, so the
// repaint covers where it is now; erasing it then destroys the object. Returns false for an object
// that is not in the list.
bool CBasePageView::DestroyObject(CDrawObj* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [object](const auto& p) { return p.get() == object; });
  if (it == objects_.end()) return false;
  std::erase(selection_, object);
  object->set_last_drawn(object->position());
  InvalidateObject(object);
  objects_.erase(it);
  return true;
}

// Without add, the old selection is cleared and repainted, so a null object only clears it. An
// object that is already selected is not added twice.
void CBasePageView::SelectObject(CDrawObj* object, bool add) {
  if (!add) {
    const std::vector<CDrawObj*> old = std::move(selection_);
    selection_.clear();
    for (CDrawObj* o : old) InvalidateObject(o);
  }
  if (object && !IsSelected(object)) {
    selection_.push_back(object);
    InvalidateObject(object);
  }
}

bool CBasePageView::IsSelected(const CDrawObj* object) const {
  return std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}

// Repaints the last drawn area after Inflated(4, 4). A selected object on an active page gets
// extra room for its handles: for example, {6, 6, 54, 34} becomes {2, 1, 59, 38}.
void CBasePageView::InvalidateObject(CDrawObj* object) {
  host::Rect r = object->last_drawn().Normalized().Inflated(4, 4);
  if (active_ && IsSelected(object)) {
    r.left -= 4;
    r.bottom += 4;
    r.top -= 5;
    r.right += 5;
  }
  Invalidate(r);
}

// Searches from the end because later objects paint over earlier ones; hidden objects are skipped,
// and the point is tested as a one-pixel rectangle.
CDrawObj* CBasePageView::ObjectAt(host::Point p) const {
  const host::Rect point{p.x, p.y, p.x + 1, p.y + 1};
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    CDrawObj* obj = it->get();
    if (obj->visible() && obj->IntersectsRect(point)) return obj;
  }
  return nullptr;
}

// --- layout grid

bool CBasePageView::SetGrid(int columns, int rows, std::span<const GridSpec> column_specs,
                            std::span<const GridSpec> row_specs, std::span<const GridCell> cells) {
  // Returns false without recalculating when Define rejects the definition.
  if (!grid_.Define(columns, rows, column_specs, row_specs, cells)) return false;
  return RecalcGrid();
}

bool CBasePageView::RecalcGrid() {
  const host::Rect client = ClientRect();
  // With no client area nothing is computed yet; OnSize calls this again once a size arrives.
  if (client.IsEmpty()) return true;
  // The undo record lets a layout that LayoutPage rejects be rolled back.
  const LayoutGrid::Undo undo = grid_.Recalculate({client.Width(), client.Height()});
  if (LayoutPage()) return true;
  grid_.Restore(undo);
  return false;
}

host::Rect CBasePageView::GetCellRect(int column, int row) const {
  return grid_.CellRect(column, row);
}

bool CBasePageView::DragDivider(int k, int d) {
  // No plan means the drag is refused and nothing changes. Dividers are repainted at their old
  // places before the change and at their new places after it, and Apply with false reverses the
  // plan when LayoutPage rejects it.
  const auto plan = grid_.PlanDrag(k, d);
  if (!plan) return false;
  InvalidateDividers();
  grid_.Apply(*plan, true);
  const bool ok = LayoutPage();
  if (!ok) grid_.Apply(*plan, false);
  InvalidateDividers();
  return ok;
}

void CBasePageView::InvalidateDividers() {
  for (const auto& [k, r] : grid_.VisibleDividers()) Invalidate(r);
}

// --- requests

uint8_t CBasePageView::NextRequestSequence() {
  PageFrame* f = Frame();
  // Gives 0 when there is no frame.
  return f ? f->Sequence().Next() : 0;
}

uint8_t CBasePageView::CurrentRequestSequence() const {
  PageFrame* f = Frame();
  return f ? f->Sequence().Current() : 0;
}

void CBasePageView::SendRequest(std::span<const uint8_t> packet) {
  if (PageFrame* f = Frame()) f->SendRequest(packet);
}

void CBasePageView::SendCodeRequest(protocol::RequestType type,
                                    const protocol::SecurityCode& code) {
  // Takes a new sequence number for this packet; replies are later matched against
  // CurrentRequestSequence in OnClxNotify.
  const std::vector<uint8_t> packet = protocol::BuildCodeRequest(type, NextRequestSequence(), code);
  SendRequest(packet);
}

// --- painting

void CBasePageView::PaintPage(host::Surface& surface, const host::Rect& clip) {
  // The order matters. The clip is filled black, DrawPage draws beneath the objects, and objects
  // draw in list order so later ones cover earlier ones, as ObjectAt assumes. Handles appear only
  // on an active page, then come the grid dividers inside the clip, and the drag overlay last.
  surface.FillRect(clip, host::RGB(0, 0, 0));
  DrawPage(surface);
  for (size_t i = 0; i < objects_.size(); ++i) {
    CDrawObj* obj = objects_[i].get();
    if (!obj->visible()) continue;
    obj->Draw(surface, clip);
    if (active_ && IsSelected(obj)) obj->DrawHandles(surface, 1, clip);
  }
  for (const auto& [k, r] : grid_.VisibleDividers()) {
    if (r.Intersects(clip)) surface.DrawFocusRect(r);
  }
  if (overlay_) surface.DrawFocusRect(*overlay_);
}

void CBasePageView::OnPaint(host::Surface& surface, const host::Rect& clip) {
  // Straight into the window's back buffer, which reaches the screen only when the paint is
  // done: a buffer of the page's own would only add an allocation and a copy per area.
  if (clip.IsEmpty()) return;
  PaintPage(surface, clip);
}

void CBasePageView::SetOverlay(std::optional<host::Rect> rect) {
  // Both the old and the new overlay areas, grown by one pixel, are repainted so that no outline
  // is left behind.
  if (overlay_) Invalidate(overlay_->Normalized().Inflated(1, 1));
  overlay_ = rect;
  if (overlay_) Invalidate(overlay_->Normalized().Inflated(1, 1));
}

// --- keys and commands

void CBasePageView::HandleKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
  // A non-zero result from the page or an object consumes the key; otherwise the frame receives it
  // with kForwardedKeyFlags in place of the original flags.
  if (OnPageKey(vk, repeat, flags) != 0) return;
  // Nothing of the page may be touched after this: the frame may close the page.
  if (PageFrame* f = Frame()) f->ForwardKeyDown(vk, repeat, kForwardedKeyFlags);
}

void CBasePageView::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
  HandleKeyDown(vk, repeat, flags);
}

void CBasePageView::OnSysKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
  // F10 is the only system key handled. Afterwards focus returns to the page while its window
  // still exists.
  if (vk != host::VK_F10) return;
  HandleKeyDown(vk, repeat, flags);
  if (IsCreated()) SetFocus();
}

void CBasePageView::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  // Characters skip the objects and go straight to the frame, if there is one.
  if (PageFrame* f = Frame()) f->ForwardChar(ch, repeat, flags);
}

bool CBasePageView::OnPageCommand(unsigned id) {
  using namespace page_command;
  unsigned key = 0;
  // Navigation commands are replayed as the matching keys through HandleKeyDown, so objects and
  // the frame handle them as if the key had been pressed. Tool commands only set the tool mode,
  // and any other id returns false.
  switch (id) {
    case kBack:
      key = host::VK_ESCAPE;
      break;
    case kPageUp:
      key = host::VK_PRIOR;
      break;
    case kPageDown:
      key = host::VK_NEXT;
      break;
    case kHome:
      key = host::VK_HOME;
      break;
    case kEnd:
      key = host::VK_END;
      break;
    case kTrendOrDaily:
      key = host::VK_F5;
      break;
    case kPeriod:
      key = host::VK_F8;
      break;
    case kSecurityInfo:
      key = host::VK_F10;
      break;
    case kToolSelect:
      tool_mode_ = ToolMode::kSelect;
      return true;
    case kToolLine:
      tool_mode_ = ToolMode::kLine;
      return true;
    case kToolGolden:
      tool_mode_ = ToolMode::kGolden;
      return true;
    case kToolGann:
      tool_mode_ = ToolMode::kGann;
      return true;
    case kToolParallel:
      tool_mode_ = ToolMode::kParallel;
      return true;
    case kToolRectangle:
      tool_mode_ = ToolMode::kRectangle;
      return true;
    default:
      return false;
  }
  HandleKeyDown(key, 0, kForwardedKeyFlags);
  return true;
}

bool CBasePageView::OnCommand(unsigned id, unsigned code) {
  // Only notification code 0 is handled: page commands are tried first, and every other id is
  // posted to the frame. Any other code returns false.
  if (code == 0 && OnPageCommand(id)) return true;
  // The main frame owns every other command, as if it had been chosen there.
  if (code == 0) {
    if (PageFrame* f = Frame()) f->PostCommand(id);
    return true;
  }
  return false;
}

host::LResult CBasePageView::OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) {
  if (message == ClxNotifyMessage()) {
    // lparam carries a pointer to the notification, and 0 is ignored.
    if (lparam == 0) return 0;
    return OnClxNotify(wparam, *reinterpret_cast<const kernel::ClxNotification*>(lparam));
  }
  return host::Window::OnMessage(message, wparam, lparam);
}

void CBasePageView::OnSize(unsigned type, int cx, int cy) {
  // Minimized sizes, and any size before InitialUpdate, change nothing. After that, each size
  // updates the extent, recomputes the grid and repaints the whole page.
  if (type == host::SIZE_MINIMIZED || !extent_set_) return;
  SetPageExtent(cx, cy, kExtentResized);
  RecalcGrid();
  Invalidate();
}

// --- mouse

void CBasePageView::ShowToolCursor() {
  // Indexed by the ToolMode value, so the order must follow the enum. An entry of 0 keeps the
  // current cursor, and a cursor that fails to load falls back to the cross.
  static constexpr unsigned kToolCursors[] = {0, 200, 201, 202, 204, 1002};
  const unsigned id = kToolCursors[static_cast<int>(tool_mode_)];
  if (id == 0) return;
  if (auto c = host::LoadCursor(id)) {
    SetCursor(*c);
  } else {
    SetCursor(host::Cursor::Standard(host::CursorShape::kCross));
  }
}

// Picks one drag state, checked in this order: a grid divider (select tool only), a handle of the
// single selected object, any object (moving, or a handle if one is hit after selecting),
// otherwise a rubber band with the select tool. With a drawing tool on empty space the state stays
// kNone.
void CBasePageView::OnLButtonDown(unsigned flags, host::Point p) {
  if (!active_) return;
  SetCapture();
  press_flags_ = flags;
  press_point_ = p;
  press_logical_ = p;  // the page does not scroll: page and client coordinates agree
  last_point_ = p;
  drag_state_ = DragState::kNone;
  const bool shift = (flags & host::MK_SHIFT) != 0;

  host::Rect divider;
  if (tool_mode_ == ToolMode::kSelect) {
    // k identifies the divider: values from kRowDividerBase up are row dividers, the rest are
    // column dividers.
    if (int k = grid_.HitDivider(p, &divider)) {
      divider_rect_ = divider;
      drag_target_ = k;
      drag_state_ = DragState::kDivider;
      SetOverlay(divider_rect_);
      return;
    }
  }
  CDrawObj* obj = ObjectAt(p);
  if (obj && selection_.size() == 1 && selection_.front() == obj) {
    if (int h = obj->HitHandle(p.x, p.y, this, true)) {
      drag_state_ = DragState::kHandle;
      drag_target_ = h;
      return;
    }
  }
  if (obj) {
    drag_state_ = DragState::kMoving;
    // Clicking an unselected object replaces the selection unless Shift is held; clicking one that
    // is already selected keeps a multiple selection, so all of it moves together.
    if (!IsSelected(obj)) SelectObject(obj, shift);
    if (int h = obj->HitHandle(p.x, p.y, this, true)) {
      drag_state_ = DragState::kHandle;
      drag_target_ = h;
    }
    return;
  }
  if (tool_mode_ == ToolMode::kSelect) {
    if (!shift) SelectObject(nullptr, false);
    drag_state_ = DragState::kRubberBand;
    SetOverlay(host::Rect{p.x, p.y, p.x, p.y});
  }
}

// While the mouse is captured, moves drive the drag state: dx and dy are measured from the
// previous move, while rubber-band and divider offsets are measured from the press point. Without
// capture only the cursor and hover feedback change, and moves outside the client area are
// ignored.
void CBasePageView::OnMouseMove(unsigned, host::Point p) {
  if (!active_) return;
  const bool capture = HasCapture();
  if (!capture && !ClientRect().Contains(p)) return;
  const bool tool = tool_mode_ != ToolMode::kSelect;
  if (tool) ShowToolCursor();
  if (capture) {
    const int dx = p.x - last_point_.x;
    const int dy = p.y - last_point_.y;
    switch (drag_state_) {
      case DragState::kRubberBand:
        SetOverlay(host::Rect{press_point_.x, press_point_.y, p.x, p.y}.Normalized());
        break;
      case DragState::kDivider:
        // Row dividers move only vertically and column dividers only horizontally.
        if (drag_target_ >= kRowDividerBase) {
          SetOverlay(divider_rect_.Offset(0, p.y - press_point_.y));
        } else {
          SetOverlay(divider_rect_.Offset(p.x - press_point_.x, 0));
        }
        break;
      case DragState::kMoving: {
        // Copied because MoveTo may change the selection; objects without kObjMovable stay where
        // they are.
        const std::vector<CDrawObj*> selected = selection_;
        for (CDrawObj* obj : selected) {
          if (obj->flags() & kObjMovable) obj->MoveTo(obj->position().Offset(dx, dy), this);
        }
        break;
      }
      case DragState::kHandle: {
        const std::vector<CDrawObj*> selected = selection_;
        for (CDrawObj* obj : selected) {
          if (obj->flags() & kObjResizable) obj->MoveHandle(drag_target_, p.x, p.y, this);
        }
        break;
      }
      case DragState::kNone:
        break;
    }
    last_point_ = p;
    // During a single-object handle drag the object's handle cursor is shown; otherwise the arrow
    // is shown, unless a drawing tool has set its own cursor.
    if (drag_state_ == DragState::kHandle && selection_.size() == 1) {
      if (auto c = selection_.front()->HandleCursor(drag_target_)) SetCursor(*c);
    } else if (!tool) {
      SetCursor(Arrow());
    }
    return;
  }
  host::Rect divider;
  if (int k = grid_.HitDivider(p, &divider)) {
    SetCursor(host::Cursor::Standard(k >= kRowDividerBase ? host::CursorShape::kSizeNS
                                                          : host::CursorShape::kSizeWE));
  } else {
    std::optional<host::Cursor> handle_cursor;
    if (selection_.size() == 1) {
      if (int h = selection_.front()->HitHandle(p.x, p.y, this, false)) {
        handle_cursor = selection_.front()->HandleCursor(h);
      }
    }
    if (handle_cursor) {
      SetCursor(*handle_cursor);
    } else if (!tool) {
      SetCursor(Arrow());
    }
  }
  if (CDrawObj* obj = ObjectAt(p)) {
    // hover_ is true only for this call, so code reached from this HitHandle can tell a hover from
    // a press.
    hover_ = true;
    obj->HitHandle(p.x, p.y, this, false);
    hover_ = false;
  }
}

void CBasePageView::OnLButtonUp(unsigned, host::Point p) {
  if (!active_) return;
  // A drag is completed only with the select tool. A rubber band adds every intersecting object to
  // the selection, hidden ones included, and a divider drag applies the distance moved along its
  // own axis.
  if (HasCapture() && tool_mode_ == ToolMode::kSelect) {
    if (drag_state_ == DragState::kRubberBand) {
      SetOverlay(std::nullopt);
      const host::Rect band = host::Rect{press_point_.x, press_point_.y, p.x, p.y}.Normalized();
      for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]->IntersectsRect(band)) SelectObject(objects_[i].get(), true);
      }
    } else if (drag_state_ == DragState::kDivider) {
      SetOverlay(std::nullopt);
      // Example: a column divider pressed at x 100 and released at x 130 is dragged by 30.
      const int d = drag_target_ >= kRowDividerBase ? p.y - press_point_.y : p.x - press_point_.x;
      DragDivider(drag_target_, d);
      SetCursor(Arrow());
    } else if (drag_state_ == DragState::kHandle && selection_.size() == 1 &&
               (selection_.front()->flags() & kObjResizable)) {
      // Ends the drag: charts keep their drawings once they are let go.
      selection_.front()->ReleaseHandle(drag_target_, p.x, p.y, this);
    }
  }
  // A drawing tool lasts for one press, drag and release.
  tool_mode_ = ToolMode::kSelect;
  // The drag state is always reset here, and capture is released only if it is still held.
  drag_state_ = DragState::kNone;
  if (HasCapture()) ReleaseCapture();
}

void CBasePageView::OnLButtonDblClk(unsigned, host::Point p) {
  if (!active_ || selection_.size() != 1) return;
  CDrawObj* obj = selection_.front();
  // Acts only on an active page with exactly one selected object, and passes OnDoubleClick
  // whatever HitHandle reports at the point.
  const int h = obj->HitHandle(p.x, p.y, this, true);
  obj->OnDoubleClick(h, this);
}

void CBasePageView::OnRButtonDown(unsigned, host::Point p) {
  const base::MenuTemplate* menu = host::LoadMenu(kPageMenu);
  // Works whether or not the page is active; a missing or empty menu resource shows nothing.
  if (!menu || menu->items.empty()) return;
  // The resource holds one pop-up whose items are the menu.
  const std::vector<base::MenuItem>& items =
      menu->items.front().IsPopup() ? menu->items.front().popup : menu->items;
  const ToolMode mode = tool_mode_;
  // Checks the menu entry of the tool mode that was current when the menu opened; every other
  // command gets a default state.
  auto state = [mode](unsigned command) {
    using namespace page_command;
    host::MenuItemState s;
    static constexpr std::pair<unsigned, ToolMode> kTools[] = {
        {kToolSelect, ToolMode::kSelect},     {kToolLine, ToolMode::kLine},
        {kToolGolden, ToolMode::kGolden},     {kToolGann, ToolMode::kGann},
        {kToolParallel, ToolMode::kParallel}, {kToolRectangle, ToolMode::kRectangle}};
    for (const auto& [id, tool] : kTools) {
      if (id == command) s.checked = tool == mode;
    }
    return s;
  };
  // The chosen command arrives as WM_COMMAND through OnCommand.
  host::TrackPopupMenu(items, ClientToScreen(p), *this, state);
}

}  // namespace yilan::pages
