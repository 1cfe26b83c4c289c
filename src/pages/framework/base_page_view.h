// CBasePageView: the base of every full-screen page. It gives a page its display list, the
// layout grid with draggable dividers, double-buffered painting on black, mouse selection,
// moving and resizing of display objects, the drawing tool modes, key routing (page, then
// display objects, then the main frame) and the page interface the main frame drives it with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/color.h"
#include "host/font.h"
#include "host/geometry.h"
#include "host/window.h"
#include "kernel/clx_notification.h"
#include "pages/framework/layout_grid.h"
#include "pages/framework/page_descriptor.h"
#include "pages/framework/page_reply.h"
#include "protocol/code_record.h"
#include "protocol/request_type.h"

namespace yilan::pages {

class CDrawObj;
class CPageDoc;
class JsonWriter;
class PageFrame;

// Commands of the page pop-up menu (menu 120) and the page's scroll commands.
namespace page_command {
inline constexpr unsigned kBack = 32896;
inline constexpr unsigned kPageUp = 32903;
inline constexpr unsigned kPageDown = 32904;
inline constexpr unsigned kHome = 32905;
inline constexpr unsigned kEnd = 32906;
inline constexpr unsigned kTrendOrDaily = 32910;
inline constexpr unsigned kPeriod = 32911;
inline constexpr unsigned kSecurityInfo = 32912;
inline constexpr unsigned kToolLine = 32915;
inline constexpr unsigned kToolSelect = 32916;
inline constexpr unsigned kToolGolden = 32917;
inline constexpr unsigned kToolGann = 32918;
inline constexpr unsigned kToolParallel = 32919;
inline constexpr unsigned kToolRectangle = 32920;
}  // namespace page_command

inline constexpr unsigned kPageMenu = 120;
// Key flags of the key-downs a page passes on or makes from commands.
inline constexpr unsigned kForwardedKeyFlags = 0xFFFF0000;

enum class ToolMode { kSelect = 0, kLine, kGolden, kGann, kParallel, kRectangle };

enum class DragState { kNone = 0, kRubberBand, kMoving, kHandle, kDivider };

// Reasons of SetPageExtent.
inline constexpr int kExtentResized = 1;
inline constexpr int kExtentContent = 2;

class CBasePageView : public host::Window {
 public:
  CBasePageView();
  ~CBasePageView() override;

  virtual const char* ClassName() const { return "CBasePageView"; }

  // --- the page interface
  // Sets the scroll extent to the client size. Pages set their title, build their objects, call
  // SetGrid and finally RequestData.
  virtual void InitialUpdate();
  // The page's own drawing, before the display list.
  virtual void DrawPage(host::Surface& surface);
  // Offers the key to the visible selected objects, then to every visible object; the first
  // non-zero answer is returned.
  virtual int OnPageKey(unsigned vk, unsigned repeat, unsigned flags);
  // Places the objects after the grid sizes changed; false vetoes the new sizes.
  virtual bool LayoutPage();
  // Reason kExtentResized sets the scroll extent; kExtentContent does nothing in the base.
  virtual void SetPageExtent(int width, int height, int reason);
  virtual void RequestData();
  // The next / previous security in the page's own order, or none (the frame then walks the
  // code table).
  virtual std::optional<protocol::CodeRecord> NextStock(const protocol::CodeRecord& from);
  virtual std::optional<protocol::CodeRecord> PrevStock(const protocol::CodeRecord& from);
  // A "Clx Notify" notice from the main frame. Pages do their own work first and then call the
  // base, which accepts the reply once under ReplyRules and hands it to every object of the
  // display list, visible or not, in order. Returns 0.
  virtual host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n);
  // The replies the page asked for, each with its sequence rule; the first rule whose types
  // include a reply's decides. None in the base: a page without rules takes no reply.
  virtual std::span<const ReplyRule> ReplyRules() const;
  // Coming back from the page stack: shows the title bar when there is a title, enables and
  // shows the window, and requests the data again.
  virtual void Reactivate();
  // The page for the headless dump: descriptor, title, tool mode, grid and display list.
  virtual void Describe(JsonWriter& out) const;
  // The page's own fields, written into the page's object before its display list.
  virtual void DescribePage(JsonWriter& out) const;
  // What the page shows as CSV (UTF-8): each object's rows, a blank line between objects;
  // empty when the page shows no table or series.
  virtual std::string ExportCsv() const;

  // --- document, frame, descriptor, activation, title
  CPageDoc* GetDocument() const { return document_; }
  void SetDocument(CPageDoc* doc) { document_ = doc; }
  // The main frame through the document; null without one.
  PageFrame* Frame() const;
  const PageDescriptor& descriptor() const { return descriptor_; }
  void SetDescriptor(const PageDescriptor& d) { descriptor_ = d; }
  bool IsActive() const { return active_; }
  // The host's view activation; handles are drawn and the mouse is heeded only while active.
  void SetActive(bool active);
  const std::string& title() const { return title_; }
  const host::Font& title_font() const { return title_font_; }
  host::ColorRef title_color() const { return title_color_; }
  // Sets the title (GBK) and its look and, when the text is not empty, shows it in the title bar.
  void SetTitle(std::string gbk, host::ColorRef color, const host::Font& font);
  ToolMode tool_mode() const { return tool_mode_; }
  void SetToolMode(ToolMode mode) { tool_mode_ = mode; }
  DragState drag_state() const { return drag_state_; }
  host::Size scroll_extent() const { return scroll_extent_; }
  // True only while an object's hit test runs for a plain mouse move.
  bool hover() const { return hover_; }

  // --- display list and selection
  // Appends the object and gives it the document as its owner; returns it.
  CDrawObj* AddObject(std::unique_ptr<CDrawObj> object);
  template <class T>
  T* Add(std::unique_ptr<T> object) {
    T* raw = object.get();
    AddObject(std::move(object));
    return raw;
  }
  // Takes the object out of both lists and destroys it; false when the page does not hold it.
  bool DestroyObject(CDrawObj* object);
  const std::vector<std::unique_ptr<CDrawObj>>& objects() const { return objects_; }
  const std::vector<CDrawObj*>& selection() const { return selection_; }
  // Without `add` the selection is emptied first; then the object, if given and not selected
  // yet, is appended. Old and new selections are repainted.
  void SelectObject(CDrawObj* object, bool add);
  bool IsSelected(const CDrawObj* object) const;
  // Marks the object's last drawn area (grown for its handles when selected) for repaint.
  void InvalidateObject(CDrawObj* object);
  // The last visible object, from the tail of the list, that takes the point; or null.
  CDrawObj* ObjectAt(host::Point p) const;

  // --- layout grid
  // Checks and copies the grid, then RecalcGrid. False leaves the previous grid in place.
  bool SetGrid(int columns, int rows, std::span<const GridSpec> column_specs,
               std::span<const GridSpec> row_specs, std::span<const GridCell> cells);
  // Percentage and stretch sizes for the client size, then LayoutPage (a veto restores).
  bool RecalcGrid();
  host::Rect GetCellRect(int column, int row) const;
  const LayoutGrid& grid() const { return grid_; }
  // Moves divider `k` by `d` pixels as a drag does (clamped, vetoable). False when nothing
  // changed.
  bool DragDivider(int k, int d);

  // --- requests
  // Advances the program's RequestSequence (through the frame) and returns the new value; 0
  // without a frame.
  uint8_t NextRequestSequence();
  // The sequence of the latest request of any page; 0 without a frame.
  uint8_t CurrentRequestSequence() const;
  // Hands a packet to the main frame (dropped without a frame).
  void SendRequest(std::span<const uint8_t> packet);
  // The usual 13-byte request for one security with the next sequence.
  void SendCodeRequest(protocol::RequestType type, const protocol::SecurityCode& code);

  // --- painting: steps 2 to 5 (black fill, DrawPage, objects and handles, dividers) on any
  // surface whose logical coordinates are page coordinates.
  void PaintPage(host::Surface& surface, const host::Rect& clip);

  // A command of the page menu; others go on to the main frame. True when the page handled it.
  bool OnPageCommand(unsigned id);
  // Key-down as the window gets it: OnPageKey, then the main frame.
  void HandleKeyDown(unsigned vk, unsigned repeat, unsigned flags);

 protected:
  host::LResult OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) override;
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnSysKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnLButtonDown(unsigned flags, host::Point p) override;
  void OnLButtonUp(unsigned flags, host::Point p) override;
  void OnLButtonDblClk(unsigned flags, host::Point p) override;
  void OnRButtonDown(unsigned flags, host::Point p) override;
  void OnMouseMove(unsigned flags, host::Point p) override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnSize(unsigned type, int cx, int cy) override;

  void set_scroll_extent(host::Size s) { scroll_extent_ = s; }

 private:
  void SetOverlay(std::optional<host::Rect> rect);
  void InvalidateDividers();
  void ShowToolCursor();

  CPageDoc* document_ = nullptr;
  PageDescriptor descriptor_;
  bool active_ = false;
  std::string title_;
  host::Font title_font_;
  host::ColorRef title_color_ = host::RGB(255, 255, 255);
  ToolMode tool_mode_ = ToolMode::kSelect;
  DragState drag_state_ = DragState::kNone;
  int drag_target_ = 0;
  unsigned press_flags_ = 0;
  host::Point press_point_;
  host::Point last_point_;
  host::Point press_logical_;
  host::Rect divider_rect_;
  LayoutGrid grid_;
  bool hover_ = false;
  bool extent_set_ = false;
  host::Size scroll_extent_;
  std::vector<std::unique_ptr<CDrawObj>> objects_;
  std::vector<CDrawObj*> selection_;
  // The focus rectangle of a rubber band or a divider drag, drawn over the page while it lasts.
  std::optional<host::Rect> overlay_;
};

}  // namespace yilan::pages
