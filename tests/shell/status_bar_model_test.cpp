/*
 * These are pure model tests for the status bar: pane layout, rectangles, hit testing and repaint
 * decisions. They also cover how index figures are formatted into pane text, how that text is laid
 * out into coloured runs with a triangle, and the info bar's timer, progress markers and scrolling
 * message. Text widths come from injected measuring functions that count 6 or 8 pixels per GBK
 * byte, so every expected pixel value can be worked out by hand. Strings are written as UTF-8 and
 * converted to GBK at the model boundary.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "base/gbk_codec.h"
#include "shell/index_pane_text.h"
#include "shell/info_bar_state.h"
#include "shell/status_bar_layout.h"

namespace yilan::shell {
namespace {

using base::Utf8ToGbk;
using host::Rect;

// Every GBK byte is 6 pixels wide; enough to check arithmetic on widths.
int Width6(std::string_view gbk) {
  // A double-byte GBK character therefore measures 12 pixels.
  return static_cast<int>(gbk.size()) * 6;
}

// The table is captured by value, so the lookup outlives its argument. An unknown id yields
// nullopt, which SetIndicators treats as failure.
StatusBarLayout::StringLookup Strings(std::map<uint32_t, std::string> table) {
  return [table](uint32_t id) -> std::optional<std::string> {
    auto it = table.find(id);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
}

// Id 0 has no string and becomes the stretch pane. The others measure 8, 12, 10, 4, 4 and 8 bytes,
// which gives widths of 48, 72, 60, 24, 24 and 48.
StatusBarLayout InfoBar() {
  StatusBarLayout bar;
  bar.bar_style = BarAlignBottom | BarBorderTop;
  const std::array<uint32_t, 7> ids = {0, 59143, 59145, 59144, 32902, 32909, 59142};
  EXPECT_TRUE(bar.SetIndicators(ids, 800,
                                Strings({{59143, "20:30:30"},
                                         {59145, "123456789012"},
                                         {59144, "1234567890"},
                                         {32902, "SAVE"},
                                         {32909, "CODE"},
                                         {59142, "20:30:30"}}),
                                Width6));
  return bar;
}

TEST(StatusBarLayout, SetIndicatorsTakesStringsAndWidths) {
  StatusBarLayout bar = InfoBar();
  ASSERT_EQ(bar.PaneCount(), 7);
  EXPECT_EQ(bar.Pane(0).width, 200);  // screen width / 4
  EXPECT_EQ(bar.Pane(0).style, PaneStretch | PaneNoBorder);
  EXPECT_EQ(bar.Pane(0).text, "");
  EXPECT_EQ(bar.Pane(2).text, "123456789012");
  // Twelve bytes at 6 pixels each gives 72.
  EXPECT_EQ(bar.Pane(2).width, 72);
  EXPECT_EQ(bar.Pane(1).style, 0u);
  EXPECT_EQ(bar.IndexOfPane(32909), 5);
  // An id that is not on the bar gives -1.
  EXPECT_EQ(bar.IndexOfPane(12345), -1);

  StatusBarLayout missing;
  const std::array<uint32_t, 2> ids = {0, 4242};
  EXPECT_FALSE(missing.SetIndicators(ids, 800, Strings({}), Width6));
  // A failed SetIndicators leaves no panes at all, not a partial list.
  EXPECT_EQ(missing.PaneCount(), 0);
}

TEST(StatusBarLayout, InsideRectAndHeightFollowBorders) {
  StatusBarLayout bar;
  bar.bar_style = BarBorderTop;
  // With a top border only, the rectangle is inset 8 on the left, 2 at the top and 1 at the
  // bottom. With all borders it loses one more pixel on the left, the right and the bottom.
  EXPECT_EQ(bar.InsideRect({0, 0, 800, 20}), (Rect{8, 2, 800, 19}));
  // The expected height grows with the border set and with extra_height: 17 here, and 22 with all
  // borders plus 4 extra.
  EXPECT_EQ(bar.HeightFor(16, 2), 14 + 1 + 1 + 1);
  bar.bar_style = BarBorderAll;
  bar.extra_height = 4;
  EXPECT_EQ(bar.InsideRect({0, 0, 800, 20}), (Rect{9, 2, 799, 18}));
  EXPECT_EQ(bar.HeightFor(16, 2), 14 + 2 + 2 + 4);
}

TEST(StatusBarLayout, StretchPaneTakesTheSlack) {
  StatusBarLayout bar = InfoBar();
  const Rect client{0, 0, 800, 20};
  // Inside: 8..800. Panes: 200, 48, 72, 60, 24, 24, 48 (+4 each), 6 gaps of 2.
  const int fixed = (200 + 48 + 72 + 60 + 24 + 24 + 48) + 7 * 4 + 6 * 2;
  const int slack = 792 - fixed;
  ASSERT_GT(slack, 0);
  const std::vector<Rect> r = bar.PaneRects(client);
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0], (Rect{8, 2, 8 + 204 + slack, 19}));
  EXPECT_EQ(r[1].left, r[0].right + 2);
  EXPECT_EQ(r[1].Width(), 52);
  // The last pane ends exactly at the right edge, because the slack fills the width: 780 of panes
  // plus 12 of gaps from x = 8.
  EXPECT_EQ(r[6].right, 800);
  EXPECT_EQ(bar.PaneRect(3, client), r[3]);
  // An out-of-range index gives an empty Rect.
  EXPECT_EQ(bar.PaneRect(9, client), Rect{});

  // Too narrow: no slack, panes keep their widths and run past the right edge.
  const std::vector<Rect> narrow = bar.PaneRects({0, 0, 300, 20});
  // The 292 pixels inside are less than the fixed 516, so pane 0 keeps its 204 and gets no slack.
  EXPECT_EQ(narrow[0].Width(), 204);
}

TEST(StatusBarLayout, HitTestUsesTheFirstPaneWhoseRightEdgeIsReached) {
  StatusBarLayout bar = InfoBar();
  const Rect client{0, 0, 800, 20};
  const std::vector<Rect> r = bar.PaneRects(client);
  EXPECT_EQ(bar.HitTest({r[0].left, 10}, client), 0);
  EXPECT_EQ(bar.HitTest({r[0].right, 10}, client), 0);
  EXPECT_EQ(bar.HitTest({r[0].right + 1, 10}, client), 1);  // the gap belongs to the next pane
  EXPECT_EQ(bar.HitTest({r[5].left + 1, 10}, client), 5);
  EXPECT_EQ(bar.HitTest({3, 10}, client), -1);   // left inset
  EXPECT_EQ(bar.HitTest({100, 0}, client), -1);  // border line above the panes
  StatusBarLayout short_bar;
  const std::array<uint32_t, 1> one = {59142};
  ASSERT_TRUE(short_bar.SetIndicators(one, 800, Strings({{59142, "x"}}), Width6));
  // The only pane here is not stretched across the bar, so x = 700 lies past it.
  EXPECT_EQ(short_bar.HitTest({700, 10}, client), -1);  // right of the last pane
}

TEST(StatusBarLayout, UnchangedTextAndInfoNeedNoRepaint) {
  StatusBarLayout bar = InfoBar();
  // SetPaneText returns true only when the text changes, and false for an index that has no pane.
  EXPECT_TRUE(bar.SetPaneText(1, " "));
  EXPECT_FALSE(bar.SetPaneText(1, " "));
  EXPECT_TRUE(bar.SetPaneText(1, ""));
  EXPECT_FALSE(bar.SetPaneText(42, "x"));
  const StatusPane p = bar.Pane(4);
  // The repaint scope grows with the change. Identical values need nothing, a new style repaints
  // one pane, and a new width repaints the whole bar.
  EXPECT_EQ(bar.SetPaneInfo(4, p.id, p.style, p.width), PaneRepaint::kNone);
  EXPECT_EQ(bar.SetPaneInfo(4, p.id, PaneFilled, p.width), PaneRepaint::kPane);
  EXPECT_EQ(bar.SetPaneInfo(4, p.id, PaneFilled, 1), PaneRepaint::kBar);
  EXPECT_EQ(bar.SetPaneStyle(4, PaneFilled | PaneRaised), PaneRepaint::kPane);
}

// The sign prefix comes from the change: '+' when positive, '-' when negative, '=' for zero and
// for -0.0. The change is printed unsigned with two decimals, and the value is rounded to two
// decimals (10234.567 becomes 10234.57). Turnover gets one decimal (0.04 becomes 0.0), and volume
// is a plain integer that may be negative. Pane 59145 produces no text.
TEST(IndexPaneText, FormatsSignChangeTurnoverAndVolume) {
  struct Case {
    uint32_t pane;
    IndexFigures figures;
    std::optional<std::string> text;  // UTF-8
  };
  const Case cases[] = {
      {59146, {1234.5, -5.25, 12345.6, 987}, "-上证;1234.50;5.25;12345.6;987;"},
      {59147, {10234.567, 12.5, 0.04, -3}, "+深证;10234.57;12.50;0.0;-3;"},
      {59146, {1500, 0, 1, 0}, "=上证;1500.00;0.00;1.0;0;"},
      {59146, {1500, -0.0, 1, 0}, "=上证;1500.00;0.00;1.0;0;"},
      {59145, {1, 1, 1, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = FormatIndexPaneText(c.pane, c.figures);
    ASSERT_EQ(text.has_value(), c.text.has_value());
    if (text) {
      // The formatter returns GBK, so its output is converted before comparing with the UTF-8
      // case.
      EXPECT_EQ(base::GbkToUtf8(*text), *c.text);
    }
  }
}

TEST(IndexPaneText, HugeFiguresStayBounded) {
  const std::optional<std::string> text = FormatIndexPaneText(59146, {1e300, -1e300, 1e300, 1});
  ASSERT_TRUE(text);
  // Even values of 1e300 give under 220 bytes, and the negative change still sets the '-' prefix.
  EXPECT_LT(text->size(), 220u);
  EXPECT_EQ((*text)[0], '-');
}

int Width8(RunFont font, std::string_view gbk) {
  // The bar font is 8 pixels per byte, and every other font is 6.
  return static_cast<int>(gbk.size()) * (font == RunFont::kBar ? 8 : 6);
}

TEST(IndexPaneLayout, RunsColoursAndTriangleOfAFall) {
  const std::string text = Utf8ToGbk("-上证;1234.50;5.25;12345.6;987;");
  const Rect content{10, 2, 400, 18};
  const IndexPaneDrawing d = LayoutIndexPane(text, content, 16, Width8);
  ASSERT_FALSE(d.plain);
  // The nine runs are the name, the value's whole and decimal parts, the change's whole and
  // decimal parts, turnover, its unit, volume and its unit.
  ASSERT_EQ(d.runs.size(), 9u);
  // Name: colour 19 on its inverse, at the content's left.
  EXPECT_EQ(d.runs[0].x, 10);
  EXPECT_EQ(d.runs[0].color, 19);
  EXPECT_TRUE(d.runs[0].opaque);
  // Value at name width (4 GBK bytes = 32) + 10, whole part then decimals in the small font.
  EXPECT_EQ(d.runs[1].x, 52);
  EXPECT_EQ(d.runs[1].text, "1234");
  EXPECT_EQ(d.runs[1].color, 5);
  EXPECT_EQ(d.runs[2].x, 52 + 32);
  EXPECT_EQ(d.runs[2].text, "50");
  EXPECT_EQ(d.runs[2].font, RunFont::kSmall);
  // Triangle: centre x = 52 + width("1234.50") + 5 = 113, centre y 10, d = 6, pointing down.
  EXPECT_FALSE(d.triangle_up);
  EXPECT_EQ(d.triangle_color, 5);
  ASSERT_EQ(d.triangle.size(), 3u);
  // The tip is 6 pixels below the centre, and the base is 3 above it and 5 to each side.
  EXPECT_EQ(d.triangle[0], (host::Point{113, 16}));
  EXPECT_EQ(d.triangle[1], (host::Point{113 - 5, 10 - 3}));
  EXPECT_EQ(d.triangle[2], (host::Point{113 + 5, 10 - 3}));
  // Change at 113 + 8 + 1.
  EXPECT_EQ(d.runs[3].x, 122);
  EXPECT_EQ(d.runs[3].text, "5");
  EXPECT_EQ(d.runs[4].text, "25");
  // Turnover 5 pixels after the change's width in the bar font ("5.25": 32, not the 8 + 12
  // drawn in decimal mode), then 万, volume, 手.
  EXPECT_EQ(d.runs[5].x, 122 + 32 + 5);
  EXPECT_EQ(d.runs[5].color, 6);
  EXPECT_EQ(base::GbkToUtf8(d.runs[6].text), "万");
  EXPECT_EQ(d.runs[6].color, 19);
  EXPECT_EQ(d.runs[7].text, "987");
  EXPECT_EQ(d.runs[7].color, 1);
  // The unit is 2 GBK bytes at 8 pixels each, so volume starts 16 + 5 pixels after it.
  EXPECT_EQ(d.runs[7].x, d.runs[6].x + 16 + 5);
}

TEST(IndexPaneLayout, SignPicksColourAndDirection) {
  struct Case {
    const char* text;
    bool plain;
    int color;
    bool up;
  };
  // '+' draws an upward triangle in colour 3, '=' an upward one in colour 4, and '-' a downward
  // one in colour 5. Text without a sign prefix, including empty text, falls back to a single
  // plain run in colour 0 with no triangle.
  const Case cases[] = {
      {"+上证;1.00;1.00;1.0;1;", false, 3, true},
      {"=深证;1.00;0.00;1.0;1;", false, 4, true},
      {"-深证;1.00;1.00;1.0;1;", false, 5, false},
      {"1234567890123456789012345", true, 0, true},
      {"", true, 0, true},
  };
  for (const Case& c : cases) {
    const IndexPaneDrawing d = LayoutIndexPane(Utf8ToGbk(c.text), {0, 0, 300, 16}, 16, Width8);
    EXPECT_EQ(d.plain, c.plain) << c.text;
    if (c.plain) {
      ASSERT_EQ(d.runs.size(), 1u);
      EXPECT_EQ(d.runs[0].color, 0);
      EXPECT_TRUE(d.triangle.empty());
      continue;
    }
    EXPECT_EQ(d.triangle_color, c.color) << c.text;
    EXPECT_EQ(d.triangle_up, c.up) << c.text;
    // The triangle points up when its tip, point 0, lies above its base.
    EXPECT_EQ(d.triangle[0].y < d.triangle[1].y, c.up) << c.text;
  }
}

TEST(IndexPaneLayout, TruncatedTextsDoNotFail) {
  // Each text has a sign but missing or empty fields, and each is still laid out with a full
  // triangle instead of falling back to plain.
  for (const char* text : {"+", "+上证", "-;;;;", "=x;1", "+;;;;;;;;;;"}) {
    const IndexPaneDrawing d = LayoutIndexPane(Utf8ToGbk(text), {0, 0, 300, 16}, 16, Width8);
    EXPECT_FALSE(d.plain) << text;
    EXPECT_EQ(d.triangle.size(), 3u);
  }
}

TEST(InfoBarState, RemainingTimeStates) {
  InfoBarState s;
  EXPECT_EQ(s.remaining(), InfoBarState::kNoLimit);
  EXPECT_TRUE(s.TimeRunning());
  // With no limit, a tick gives only the local time, zero-padded as HH:MM:SS.
  EXPECT_FALSE(s.Tick(9, 5, 7).remaining.has_value());
  EXPECT_EQ(s.Tick(9, 5, 7).local_time, "09:05:07");

  // Remaining time 1: 00:00:00 at the next tick, 已超时 at the one after, then nothing.
  EXPECT_EQ(s.SetRemaining(1), "");
  EXPECT_TRUE(s.TimeRunning());
  // Each tick counts down before formatting, so 1 shows as 00:00:00. The tick after that switches
  // to the timeout text and stops the timer.
  EXPECT_EQ(s.Tick(10, 0, 0).remaining, "00:00:00");
  EXPECT_EQ(base::GbkToUtf8(*s.Tick(10, 0, 1).remaining), "已超时");
  EXPECT_EQ(s.remaining(), InfoBarState::kLineBroken);
  EXPECT_FALSE(s.TimeRunning());
  EXPECT_FALSE(s.Tick(10, 0, 2).remaining.has_value());

  // Counting from an hour and a bit.
  s.SetRemaining(3725);
  // 3725 seconds is 1:02:05, and after one tick it reads 01:02:04.
  EXPECT_EQ(s.Tick(10, 0, 3).remaining, "01:02:04");

  // Loss of the line, then a login granting no limit.
  EXPECT_EQ(base::GbkToUtf8(s.SetRemaining(-1)), "线路已断");
  EXPECT_FALSE(s.TimeRunning());
  EXPECT_EQ(s.SetRemaining(0), "");
  EXPECT_EQ(s.remaining(), InfoBarState::kNoLimit);
  EXPECT_TRUE(s.TimeRunning());
  EXPECT_EQ(s.SetRemaining(-7), "");
  EXPECT_FALSE(s.TimeRunning());
}

TEST(InfoBarState, ProgressMarkers) {
  InfoBarState s;
  EXPECT_FALSE(s.ProgressText(5, 10).has_value());  // no capacity yet
  s.SetProgressCapacity(72, 7);
  // Capacity is the integer quotient of the two arguments: 72 / 7 = 10.
  EXPECT_EQ(s.progress_capacity(), 10);
  struct Case {
    long long received, total;
    std::optional<size_t> markers;
  };
  const Case cases[] = {
      {5, 10, 5},           {10, 10, 10},           {25, 10, 10},
      {1, 10, 1},           {1, 11, std::nullopt},  {0, 10, std::nullopt},
      {5, 0, std::nullopt}, {-1, 10, std::nullopt}, {4000000000LL, 4000000001LL, 9},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = s.ProgressText(c.received, c.total);
    ASSERT_EQ(text.has_value(), c.markers.has_value()) << c.received << "/" << c.total;
    if (text) {
      EXPECT_EQ(text->size(), *c.markers);
      EXPECT_EQ(text->find_first_not_of(kProgressMarker), std::string::npos);
    }
  }
  // The bar is inset 2 on each side, leaving 100 pixels. 5 of 10 markers fills half of that (right
  // edge 52), and counts above capacity stop at 102.
  EXPECT_EQ(s.ProgressBarRect({0, 0, 104, 20}, 5), (Rect{2, 2, 52, 18}));
  EXPECT_EQ(s.ProgressBarRect({0, 0, 104, 20}, 10), (Rect{2, 2, 102, 18}));
  EXPECT_EQ(s.ProgressBarRect({0, 0, 104, 20}, 50), (Rect{2, 2, 102, 18}));
  s.SetProgressCapacity(72, 0);
  // A zero divisor gives a capacity of 0.
  EXPECT_EQ(s.progress_capacity(), 0);
}

TEST(InfoBarState, MessageLineScrollsAndReenters) {
  InfoBarState s;
  const Rect content{10, 0, 110, 16};
  // The text starts at the content's right edge and moves one pixel left per tick.
  EXPECT_EQ(s.ScrollTextX(content, 30), 110);
  for (int i = 0; i < 130; ++i) s.ScrollTick();
  EXPECT_EQ(s.ScrollTextX(content, 30), -20);  // exactly content left - width: still shown
  s.ScrollTick();
  // Once it is fully past the left edge, the call still returns that position but resets the
  // offset, so the next call returns the right edge again.
  EXPECT_EQ(s.ScrollTextX(content, 30), -21);  // passed: the offset restarts
  EXPECT_EQ(s.scroll_offset(), 0);
  EXPECT_EQ(s.ScrollTextX(content, 30), 110);
}

}  // namespace
}  // namespace yilan::shell
