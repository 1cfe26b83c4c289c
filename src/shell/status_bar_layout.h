// The pane model of the status bars: bar insets and style bits, the pane records, the layout
// rule that painting, hit testing and PaneRect share, and the height rule. No drawing here; the
// bar windows paint what this computes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"

namespace yilan::shell {

// Bar style bits.
inline constexpr uint32_t BarBorderLeft = 0x100;
inline constexpr uint32_t BarBorderTop = 0x200;
inline constexpr uint32_t BarBorderRight = 0x400;
inline constexpr uint32_t BarBorderBottom = 0x800;
inline constexpr uint32_t BarBorderAll = 0xF00;
inline constexpr uint32_t BarAlignLeft = 0x1000;
inline constexpr uint32_t BarAlignTop = 0x2000;
inline constexpr uint32_t BarAlignRight = 0x4000;
inline constexpr uint32_t BarAlignBottom = 0x8000;

// Pane style bits.
inline constexpr uint32_t PaneNoBorder = 0x100;
inline constexpr uint32_t PaneRaised = 0x200;
inline constexpr uint32_t PaneFilled = 0x1000;
inline constexpr uint32_t PaneIcon = 0x2000;
inline constexpr uint32_t PaneScroll = 0x4000;
inline constexpr uint32_t PaneDisabled = 0x4000000;
inline constexpr uint32_t PaneStretch = 0x8000000;

struct StatusPane {
  uint32_t id = 0;  // command or string id; 0 for a separator
  uint32_t style = 0;
  int width = 0;     // of the text area; the pane occupies width + 4
  std::string text;  // GBK; empty stands for no text
};

// What a change to a pane needs repainted.
enum class PaneRepaint { kNone, kPane, kBar };

class StatusBarLayout {
 public:
  static constexpr int kPaneExtra = 4;

  // Bar fields with their defaults.
  int left_inset = 8;
  int top_inset = 1;
  int bottom_inset = 1;
  int pane_gap = 2;
  int max_width = 32767;
  int extra_height = 0;
  uint32_t bar_style = 0;

  // The string of a pane id (GBK), or none when the resource does not exist.
  using StringLookup = std::function<std::optional<std::string>(uint32_t id)>;
  // The width of a GBK text in the bar's font.
  using TextWidth = std::function<int(std::string_view gbk)>;

  // Replaces the panes: a separator (0) gets screen width / 4 and, as the first pane,
  // PaneStretch and PaneNoBorder; any other id gets its string as text and the string's width.
  // False (panes cleared) when a string is missing.
  bool SetIndicators(std::span<const uint32_t> ids, int screen_width, const StringLookup& strings,
                     const TextWidth& width);

  int PaneCount() const { return static_cast<int>(panes_.size()); }
  const StatusPane& Pane(int index) const { return panes_.at(static_cast<size_t>(index)); }
  const std::vector<StatusPane>& Panes() const { return panes_; }
  // First pane with that id, or -1.
  int IndexOfPane(uint32_t id) const;

  // A changed style repaints the pane, a changed width the bar.
  PaneRepaint SetPaneInfo(int index, uint32_t id, uint32_t style, int width);
  PaneRepaint SetPaneStyle(int index, uint32_t style);
  // Stores the text (GBK). An unchanged text returns false and needs no repaint.
  bool SetPaneText(int index, std::string_view gbk);

  // The client rectangle moved in by one pixel at each bordered edge, then by the insets (the
  // right edge loses only its border line).
  host::Rect InsideRect(const host::Rect& client) const;
  host::Rect PaneRect(int index, const host::Rect& client) const;
  std::vector<host::Rect> PaneRects(const host::Rect& client) const;
  // The first pane whose right edge is at or right of the point; -1 outside the inside
  // rectangle or right of the last pane.
  int HitTest(host::Point point, const host::Rect& client) const;

  // Height for a font: its height minus internal leading, the insets, one pixel per top or
  // bottom border line, and the extra height.
  int HeightFor(int font_height, int internal_leading) const;

 private:
  std::vector<StatusPane> panes_;
};

}  // namespace yilan::shell
