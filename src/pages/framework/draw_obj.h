// CDrawObj: a display object of a page. It owns a rectangle of the page, paints itself, takes
// part in the page's selection (handles, moving, resizing), receives every notification that
// reaches its page and takes the replies it asked for, and may handle keys.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/color.h"
#include "host/cursor.h"
#include "host/font.h"
#include "host/geometry.h"
#include "pages/framework/page_reply.h"

namespace yilan::host {
class Surface;
}

namespace yilan::pages {

class CBasePageView;
class CPageDoc;
class JsonWriter;
class PageFrame;

// Base flag bits; subclasses add bits of their own in the same word.
inline constexpr uint16_t kObjResizable = 1;
inline constexpr uint16_t kObjMovable = 2;
inline constexpr uint16_t kObjHandles = 4;
inline constexpr uint16_t kObjNoHit = 8;

class CDrawObj {
 public:
  explicit CDrawObj(const host::Rect& position = {});
  virtual ~CDrawObj();
  CDrawObj(const CDrawObj&) = delete;
  CDrawObj& operator=(const CDrawObj&) = delete;

  // The class name the dumps show.
  virtual const char* ClassName() const { return "CDrawObj"; }

  // --- the object's operations, in their fixed order. `page` may be null: nothing is repainted.
  // Stores the flag; with a page the object's area is repainted.
  virtual void Show(bool visible, CBasePageView* page);
  virtual int HandleCount() const;
  // Handles 1..8 clockwise from the top-left corner; middles at integer halves.
  virtual host::Point HandlePoint(int n) const;
  // The sizing cursor of handle n; none for other numbers.
  virtual std::optional<host::Cursor> HandleCursor(int n) const;
  // A reply the page accepted (complete, answering the page's request under the page's rules).
  // Objects take the types they show and ignore the others.
  virtual void OnReply(const PageReply& reply, CBasePageView* page);
  virtual void Draw(host::Surface& surface, const host::Rect& clip);
  // Inverts a 5 x 5 square on every handle, only for state 1 or 2 with kObjHandles set.
  virtual void DrawHandles(host::Surface& surface, int state, const host::Rect& clip);
  virtual void Resize(int width, int height, CBasePageView* page);
  // False when the rectangle equals the position or is below the minimum size; otherwise
  // repaints the old and the new area and takes the rectangle.
  virtual bool MoveTo(const host::Rect& rect, CBasePageView* page);
  // 1-based number of the handle whose 7 x 7 square contains (x, y), or 0.
  virtual int HitHandle(int x, int y, CBasePageView* page, bool press);
  virtual bool IntersectsRect(const host::Rect& rect) const;
  virtual void MoveHandle(int handle, int x, int y, CBasePageView* page);
  virtual void OnDoubleClick(int handle, CBasePageView* page);
  // Takes the object out of its owner's page and destroys it; `this` is gone afterwards. An
  // object without an owner is left alone (its holder destroys it).
  virtual void Remove();
  virtual int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page);
  // Writes the object for the headless dump: one JSON object.
  virtual void Describe(JsonWriter& out) const;
  // Appends what the object shows as rows of cell texts (UTF-8), for export; objects that show
  // no table or series add nothing.
  virtual void Export(std::vector<std::vector<std::string>>& rows) const;
  // The release that ends a drag of `handle` (after MoveHandle); nothing by default.
  virtual void ReleaseHandle(int handle, int x, int y, CBasePageView* page);

  // --- persistent form: position, minimum width and height, flags; 26 bytes little-endian.
  static constexpr size_t kPersistentSize = 26;
  void Save(std::vector<uint8_t>& out) const;
  // False (and nothing changed) when fewer than 26 bytes are given.
  bool Load(std::span<const uint8_t> bytes, CPageDoc* owner);

  // --- plain state
  CPageDoc* owner() const { return owner_; }
  void set_owner(CPageDoc* owner) { owner_ = owner; }
  const host::Rect& position() const { return position_; }
  const host::Rect& last_drawn() const { return last_drawn_; }
  void set_last_drawn(const host::Rect& r) { last_drawn_ = r; }
  uint16_t flags() const { return flags_; }
  void set_flags(uint16_t flags) { flags_ = flags; }
  void add_flags(uint16_t flags) { flags_ |= flags; }
  bool visible() const { return visible_ != 0; }
  int min_width() const { return min_width_; }
  int min_height() const { return min_height_; }
  void set_min_size(int width, int height) {
    min_width_ = width;
    min_height_ = height;
  }
  int32_t subscription() const { return subscription_; }
  void set_subscription(int32_t position) { subscription_ = position; }

 protected:
  // The display settings through the owner's frame; null without an owner.
  const PageFrame* Frame() const;
  // A display colour, white when there is no frame or no such colour.
  host::ColorRef DisplayColor(int number) const;
  // Takes the position without repainting (subclasses that fit themselves).
  void set_position(const host::Rect& r) { position_ = r; }
  // The fields of the base in the dump (call between BeginObject and EndObject).
  void DescribeBase(JsonWriter& out) const;

 private:
  CPageDoc* owner_ = nullptr;
  host::Rect position_;
  host::Rect last_drawn_;
  int min_width_ = 0;
  int min_height_ = 0;
  uint16_t flags_ = 0;
  int32_t subscription_ = 0;
  int32_t visible_ = 1;
};

}  // namespace yilan::pages
