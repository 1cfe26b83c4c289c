// CHtmlView: the display object of the information viewer. It holds the parsed document, lays
// it out for its width when drawn, draws it with its own scroll bar in the right 18 pixels,
// scrolls with the keys and tells which link, control or scroll arrow lies under a point.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "info/html_document.h"
#include "info/html_layout.h"
#include "pages/framework/draw_obj.h"
#include "pages/info/host_html_measure.h"

namespace yilan::pages {

inline constexpr int kHtmlLineStep = 12;
inline constexpr int kHtmlPageStep = 240;
inline constexpr int kHtmlScrollBarWidth = info::kHtmlRightMargin;
inline constexpr int kHtmlBottomMargin = 10;

// What lies under a point of the view.
enum class HtmlHit { kNothing, kUpArrow, kDownArrow, kTrackAbove, kTrackBelow, kLink, kControl };

class CHtmlView : public CDrawObj {
 public:
  // `default_color` is the text colour of plain text; pictures come from `picture_folder`.
  CHtmlView(const host::Rect& rect, std::string picture_folder, host::ColorRef default_color);
  ~CHtmlView() override;

  const char* ClassName() const override { return "CHtmlView"; }
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  // Page Up/Down, End, Home, Up and Down scroll; Left and Right are taken and do nothing.
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

  // Parses `gbk` as the shown document (the first part of a reply when `complete` is false),
  // marks it for layout, scrolls to the top and repaints.
  void ShowText(std::string_view gbk, bool complete, CBasePageView* page);
  // What the dump says of the viewer around the document.
  void SetNavigation(int category, std::string address, std::vector<std::string> history);

  int scroll() const { return scroll_; }
  int MaxScroll() const;
  // Moves the view to `y` (clamped); false when it did not move.
  bool ScrollTo(int y, CBasePageView* page);
  bool ScrollBy(int dy, CBasePageView* page) { return ScrollTo(scroll_ + dy, page); }

  // The thing under page point `p`, and the link target or control index it names.
  HtmlHit HitTest(host::Point p, std::string* link_target, int* control) const;

  info::HtmlDocument& document() { return document_; }
  const info::HtmlDocument& document() const { return document_; }
  const info::HtmlLayout& layout() const;
  void set_pressed_arrow(int arrow, CBasePageView* page);
  // Whether the view draws the form controls' faces itself (false when the page shows child
  // controls in their place).
  void set_control_faces(bool faces) { control_faces_ = faces; }

 private:
  void EnsureLayout() const;
  int ViewHeight() const;
  host::Rect ScrollBarRect() const;
  void DrawScrollBar(host::Surface& surface) const;

  host::ColorRef default_color_;
  mutable HostHtmlMeasure measure_;
  info::HtmlDocument document_;
  mutable info::HtmlLayout layout_;
  mutable bool relayout_ = true;
  mutable int laid_width_ = -1;
  int scroll_ = 0;
  int pressed_arrow_ = 0;  // -1 up, 1 down
  int category_ = 0;
  std::string address_;
  std::vector<std::string> history_;
  bool complete_ = true;
  bool control_faces_ = true;
};

}  // namespace yilan::pages
