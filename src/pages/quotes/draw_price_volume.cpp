/*
 * Draws a price-by-volume chart: each price level of the model is a row holding a buy bar and a
 * sell bar, sized against the largest volume, over a grid of price rows and volume columns. Tick
 * replies and pushed quotes reach the model through FeedTicks, which clears it on a full load. The
 * grid is recomputed at once when the chart is visible and marked stale otherwise; Draw recomputes
 * it anyway before painting. Draw paints the frame, grid, labels, bars, an XOR cursor line and a
 * readout strip in that order. DrawBars records each level's y in bar_y_, and the cursor reads it
 * from there. Keys and presses move the cursor level, and two style flags choose the framing and
 * the readout layout.
 */
#include "pages/quotes/draw_price_volume.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/draw_table.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/stock_deal_table.h"
#include "protocol/code_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

constexpr int kFillColor = 52;
constexpr int kLevelPageFrameColor = 21;
constexpr int kAnalysisFrameColor = 22;
constexpr int kRowLineColor = 24;
constexpr int kColumnLineColor = 25;
constexpr int kVolumeLabelColor = 36;
constexpr int kBuyColor = 41;
constexpr int kSellColor = 48;
constexpr int kCursorColor = 32;
constexpr int kReadoutLabelColor = 20;
constexpr int kLabelFont = 20;
constexpr int kReadoutFont = 3;
constexpr int kOverhang = 9;  // grid lines reach past the plot by this much

// Computes 10 to the power n by repeated multiplication; n of 0 gives 1.
long Pow10(int n) {
  long p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The decimals of |price| mod divisor brought to n digits, in integer arithmetic.
long DecimalDigits(int32_t price, int32_t divisor, int n) {
  // The absolute value is used so that negative prices give the same digits as positive ones.
  const long rem = std::labs(static_cast<long>(price)) % divisor;
  const long scale = Pow10(n);
  // For example, price 12345, divisor 1000 and n 2 give rem 345, then 345 / (1000 / 100) = 34.
  // Divisor 10 with price 127 gives 7 * 100 / 10 = 70.
  return divisor < scale ? rem * scale / divisor : rem / (divisor / scale);
}

// "%0nd" of the decimals, n at most 6.
std::string DecimalText(int32_t price, int32_t divisor, int n) {
  std::string text = std::to_string(DecimalDigits(price, divisor, n));
  // The digits are left-padded with zeros to n places, so 5 with n 2 becomes "05".
  if (static_cast<int>(text.size()) < n) text.insert(0, static_cast<size_t>(n) - text.size(), '0');
  return text;
}

}  // namespace

CDrawPriceVolume::CDrawPriceVolume(const host::Rect& rect, const Margins& margins)
    : CDrawObj(rect), margins_(margins) {
  PlotFromPosition();
}

void CDrawPriceVolume::PlotFromPosition() {
  const host::Rect& p = position();
  // The plot is the position inset by the margins.
  plot_ = {p.left + margins_.left, p.top + margins_.top, p.right - margins_.right,
           p.bottom - margins_.bottom};
  // When the margins exceed the position, that dimension of the plot collapses to an empty span at
  // 0.
  if (p.right - margins_.right < 0) plot_.left = plot_.right = 0;
  if (p.bottom - margins_.bottom < 0) plot_.top = plot_.bottom = 0;
  grid_ = ComputePriceVolumeGrid(plot_, model_);
  grid_stale_ = false;
}

// Grows a too-small plot to the minimum size and rebuilds that dimension of the position around it
// as plot plus margins. A dimension that is large enough keeps its current position.
void CDrawPriceVolume::ApplyMinimumPlot() {
  host::Rect p = position();
  if (plot_.Height() < kMinPlotHeight) {
    plot_.bottom = plot_.top + kMinPlotHeight;
    p.top = plot_.top - margins_.top;
    p.bottom = plot_.bottom + margins_.bottom;
  }
  if (plot_.Width() <= kMinPlotWidth - 1) {
    plot_.right = plot_.left + kMinPlotWidth;
    p.left = plot_.left - margins_.left;
    p.right = plot_.right + margins_.right;
  }
  // The position is written back even when neither dimension grew.
  set_position(p);
}

void CDrawPriceVolume::Repaint(CBasePageView* page) {
  // Hidden (page 96 keeps it under the trades panel) it has nothing to show; Show repaints it.
  if (!page || !visible()) return;
  set_last_drawn(position());
  page->InvalidateObject(this);
}

void CDrawPriceVolume::FeedTicks(TickIntake intake, std::span<const protocol::TickRecord> ticks,
                                 CBasePageView* page) {
  // A full intake clears the model first, so a full reply with no ticks, or with no code record,
  // leaves the model empty.
  if (intake == TickIntake::kFull) model_.Clear();
  PageFrame* frame = page ? page->Frame() : nullptr;
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  // If any of the frame, the code table or the record is missing, the model is not fed.
  const protocol::CodeRecord* record = codes ? codes->RecordOf(page->descriptor().code) : nullptr;
  if (record != nullptr && !ticks.empty()) {
    model_.Feed(intake, ticks, record->previous_close, codes->PriceDivisor(record->code.type),
                protocol::PriceDecimals(record->code));
  }
  if (visible()) {
    grid_ = ComputePriceVolumeGrid(plot_, model_);
    grid_stale_ = false;
  } else {
    // A hidden chart only marks the grid stale; the recomputation waits for Draw.
    grid_stale_ = true;
  }
  Repaint(page);
}

void CDrawPriceVolume::OnReply(const PageReply& reply, CBasePageView* page) {
  // While takes_replies_ is false, every reply is dropped.
  if (!takes_replies_) return;
  if (reply.type() == protocol::request_type::kTickDetail) {
    FeedTicks(TickIntake::kFull, ReplyTicks(reply.payload), page);
  } else if (reply.type() == protocol::request_type::kQuoteUpdate) {
    const std::vector<protocol::TickRecord> ticks = PushedTicks(reply.payload);
    // Pushes that yield no ticks are skipped, which avoids a repaint.
    if (!ticks.empty()) FeedTicks(TickIntake::kUpdate, ticks, page);
  }
}

host::Font CDrawPriceVolume::FontOf(int number) const {
  const PageFrame* frame = Frame();
  host::Font f = frame ? frame->GetFont(number) : host::Font();
  // A missing or null font falls back to the system font.
  return f.IsNull() ? host::Font::System() : f;
}

void CDrawPriceVolume::DrawFrame(host::Surface& s) {
  s.FillRect(position(), DisplayColor(kFillColor));
  // The level-page style frames with a 2-pixel pen in its own colour, while the analysis style
  // uses 1 pixel.
  const bool level_page = flags() & kPriceVolumeLevelPageStyle;
  s.SelectPen({host::PenStyle::kSolid, level_page ? 2 : 1,
               DisplayColor(level_page ? kLevelPageFrameColor : kAnalysisFrameColor)});
  // The null brush makes Rectangle draw only the outline over the fill.
  s.SelectBrush(host::Brush::Null());
  s.Rectangle(position());
}

void CDrawPriceVolume::Draw(host::Surface& surface, const host::Rect& clip) {
  host::SurfaceStateGuard guard(surface);
  // The analysis style frames before the empty check, so it shows a frame even with no data. The
  // level-page style frames only when there is data and the clip touches the object.
  if (flags() & kPriceVolumeAnalysisStyle) {
    ApplyMinimumPlot();
    DrawFrame(surface);
  }
  // bar_y_ is reset to INT_MIN for every level on each draw. Levels that DrawBars does not place
  // stay at INT_MIN, and the cursor skips them.
  bar_y_.assign(model_.levels().size(), INT_MIN);
  if (model_.levels().empty()) {
    // With no levels, the object is flagged to take no hits.
    add_flags(kObjNoHit);
    return;
  }
  set_flags(static_cast<uint16_t>(flags() & ~kObjNoHit));
  if (!clip.Intersects(position())) return;
  if (flags() & kPriceVolumeLevelPageStyle) {
    ApplyMinimumPlot();
    DrawFrame(surface);
  }
  grid_ = ComputePriceVolumeGrid(plot_, model_);
  grid_stale_ = false;
  // When the grid is not drawable, drawing stops after the frame.
  if (!grid_.drawable()) return;
  DrawGrid(surface);
  DrawPriceLabels(surface);
  DrawVolumeLabels(surface);
  DrawBars(surface);
  DrawCursor(surface);
  DrawReadout(surface);
}

void CDrawPriceVolume::DrawGrid(host::Surface& s) {
  const host::Rect& p = plot_;
  s.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kRowLineColor)});
  for (int y : grid_.row_y) {
    s.MoveTo(p.left, y);
    s.LineTo(p.right, y);
  }
  // Two further row lines sit kOverhang pixels above and below the plot.
  for (int y : {p.top - kOverhang, p.bottom + kOverhang}) {
    s.MoveTo(p.left, y);
    s.LineTo(p.right, y);
  }
  // Even columns and the centre are solid, and the rest are dotted; 8 columns give a centre of 4,
  // and so do 7.
  const int centre = (grid_.columns + 1) / 2;
  const host::ColorRef column_color = DisplayColor(kColumnLineColor);
  for (int i = 0; i <= grid_.columns; ++i) {
    const bool solid = i % 2 == 0 || i == centre;
    s.SelectPen({solid ? host::PenStyle::kSolid : host::PenStyle::kDot, 1, column_color});
    const int x = grid_.column_x[static_cast<size_t>(i)];
    s.MoveTo(x, p.top - kOverhang);
    s.LineTo(x, p.bottom + kOverhang);
  }
  // The centre line is drawn three lines wide.
  s.SelectPen({host::PenStyle::kSolid, 1, column_color});
  const int cx = grid_.column_x[static_cast<size_t>(centre)];
  // The two extra lines either side of the centre make it three pixels wide.
  for (int x : {cx - 1, cx + 1}) {
    s.MoveTo(x, p.top - kOverhang);
    s.LineTo(x, p.bottom + kOverhang);
  }
}

void CDrawPriceVolume::DrawPriceLabels(host::Surface& s) {
  const host::Font font = FontOf(kLabelFont);
  const host::Font small = host::Font::Create(CDrawTable::CompanionFontDesc(font.Desc()));
  s.SetBkMode(host::BkMode::kTransparent);
  const int n = model_.decimals();
  const int32_t divisor = model_.divisor();
  const int middle = grid_.rows / 2;
  char text[32];
  for (int j = 0; j <= grid_.rows; ++j) {
    const int32_t price = grid_.row_price[static_cast<size_t>(j)];
    // Rows with a negative price get no label.
    if (price < 0) continue;
    // Rows indexed below the middle take the fall colour, the middle row the steady colour, and
    // the rest the rise colour.
    s.SetTextColor(
        DisplayColor(j < middle ? kColorFall : (j == middle ? kColorSteady : kColorRise)));
    const int y = grid_.row_y[static_cast<size_t>(j)];
    int right = plot_.left - 2;
    // The decimals are drawn first in the smaller companion font, ending 2 pixels left of the
    // plot. The integer part goes 1 pixel to their left; 12345 with divisor 1000 and 2 decimals
    // reads "12" then "34".
    if (n > 0) {
      const std::string decimals = DecimalText(price, divisor, n);
      s.SelectFont(small);
      host::Size e = s.TextExtent(decimals);
      s.TextOut(right - e.cx, y - e.cy / 2, decimals);
      right -= e.cx + 1;
    }
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(price / divisor));
    s.SelectFont(font);
    const host::Size e = s.TextExtent(text);
    s.TextOut(right - e.cx, y - e.cy / 2, text);
  }
}

void CDrawPriceVolume::DrawVolumeLabels(host::Surface& s) {
  s.SelectFont(FontOf(kLabelFont));
  s.SetBkMode(host::BkMode::kTransparent);
  // This centre is columns / 2, whereas DrawGrid uses (columns + 1) / 2.
  const int centre = grid_.columns / 2;
  const double largest = model_.largest_volume();
  char text[32];
  for (int i = 0; i <= grid_.columns; i += 2) {
    // The edge columns show largest / 100, and inner columns show |i * step - largest| / 100. With
    // largest 10000 and step 2500, columns 0, 2 and 4 read 100, 50 and 0.
    const double v = (i == 0 || i == grid_.columns)
                         ? largest / 100
                         : std::fabs(i * grid_.volume_step - largest) / 100;
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(RoundHalfUp(v)));
    s.SetTextColor(i == centre ? host::RGB(255, 255, 255) : DisplayColor(kVolumeLabelColor));
    const host::Size e = s.TextExtent(text);
    s.TextOut(grid_.column_x[static_cast<size_t>(i)] - e.cx / 2, plot_.bottom + 13, text);
  }
}

void CDrawPriceVolume::DrawBars(host::Surface& s) {
  const auto& levels = model_.levels();
  const int32_t largest = model_.largest_volume();
  for (size_t k = 0; k < levels.size(); ++k) {
    // A level with no y on the grid is skipped, and its bar_y_ entry stays at INT_MIN.
    const std::optional<int> y = BarCentreY(grid_, levels[k].price);
    if (!y) continue;
    bar_y_[k] = *y;
    const host::Rect buy = BuyBar(grid_, levels[k].buy, largest, *y);
    // Empty bars are not drawn.
    if (buy.right > buy.left) {
      s.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kBuyColor)});
      s.SelectBrush(host::Brush::Solid(DisplayColor(kBuyColor)));
      s.Rectangle(buy);
    }
    const host::Rect sell = SellBar(grid_, levels[k].sell, largest, *y);
    if (sell.right > sell.left) {
      s.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kSellColor)});
      s.SelectBrush(host::Brush::Solid(DisplayColor(kSellColor)));
      s.Rectangle(sell);
    }
  }
}

void CDrawPriceVolume::DrawCursor(host::Surface& s) {
  if (!cursor_shown_ || bar_y_.empty()) return;
  // The clamp is stored back, so a level index left over from a larger model is pulled into range.
  cursor_level_ = std::clamp(cursor_level_, 0, static_cast<int>(bar_y_.size()) - 1);
  const int y = bar_y_[static_cast<size_t>(cursor_level_)];
  if (y == INT_MIN) return;
  s.SetRop2(host::RasterOp::kXorPen);
  s.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kCursorColor)});
  s.MoveTo(plot_.left + 1, y);
  s.LineTo(plot_.right - 1, y);
  s.SetRop2(host::RasterOp::kCopyPen);
}

host::Rect CDrawPriceVolume::StripRect() const {
  if (flags() & kPriceVolumeAnalysisStyle) {
    // The analysis style spans from 10 pixels inside the left edge to the right edge; otherwise
    // the strip spans the plot. Both end kOverhang pixels above the plot.
    return {position().left + 10, position().top, position().right, plot_.top - kOverhang};
  }
  return {plot_.left, position().top, plot_.right, plot_.top - kOverhang};
}

void CDrawPriceVolume::DrawReadout(host::Surface& s) {
  const host::Rect strip = StripRect();
  // A strip with no room draws nothing.
  if (strip.Height() <= 0 || strip.Width() <= 0) return;
  const bool analysis = flags() & kPriceVolumeAnalysisStyle;
  // There are three labels per style, one per third of the strip; the analysis style uses the
  // shorter set.
  static constexpr const char* kLevelLabels[] = {
      "\xBC\xDB\xCE\xBB:", "\xC2\xF2\xC1\xBF:", "\xC2\xF4\xC1\xBF:"};
  static constexpr const char* kShortLabels[] = {"\xBC\xDB:", "\xC2\xF2:", "\xC2\xF4:"};
  const int w = strip.Width();
  const int left = strip.left;
  const host::Font label_font = FontOf(kReadoutFont);
  const host::Font value_font = FontOf(kLabelFont);
  s.SetBkMode(host::BkMode::kTransparent);
  s.SelectFont(label_font);
  s.SetTextColor(DisplayColor(kReadoutLabelColor));
  for (int k = 0; k < 3; ++k) {
    host::Rect r{left + k * w / 3, strip.top, left + (k + 1) * w / 3, strip.bottom};
    s.DrawText(analysis ? kShortLabels[k] : kLevelLabels[k], r,
               host::DT_LEFT | host::DT_VCENTER | host::DT_SINGLELINE);
  }
  // The labels always show, but the values appear only while the cursor is shown.
  if (!cursor_shown_ || model_.levels().empty()) return;
  const int level = std::clamp(cursor_level_, 0, static_cast<int>(model_.levels().size()) - 1);
  const PriceVolumeLevel& l = model_.levels()[static_cast<size_t>(level)];
  const int32_t divisor = model_.divisor();
  // Both values are compared at hundredths of a unit. With divisor 1000, 12345 and 12349 both
  // become 1234 and so read as equal.
  const long long cents = static_cast<long long>(l.price) * 100 / divisor;
  const long long close_cents = static_cast<long long>(model_.previous_close()) * 100 / divisor;
  s.SetTextColor(DisplayColor(cents > close_cents   ? kColorRise
                              : cents < close_cents ? kColorFall
                                                    : kColorSteady));
  const int mid = (strip.top + strip.bottom) / 2;
  // The lambda returns the text's left edge, so the next piece can be placed to its left.
  auto right_aligned = [&](const host::Font& font, const char* text, int right) {
    s.SelectFont(font);
    const host::Size e = s.TextExtent(text);
    s.TextOut(right - e.cx, mid - e.cy / 2, text);
    return right - e.cx;
  };
  char text[32];
  const int n = model_.decimals();
  if (n > 0) {
    const host::Font small = host::Font::Create(CDrawTable::CompanionFontDesc(value_font.Desc()));
    // The decimals end 4 pixels left of the first third's boundary. The integer part is drawn
    // before them, but only for non-negative prices.
    const int decimals_left =
        right_aligned(small, DecimalText(l.price, divisor, n).c_str(), left + w / 3 - 4);
    if (l.price >= 0) {
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(l.price / divisor));
      right_aligned(label_font, text, decimals_left - 1);
    }
  } else {
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(l.price));
    right_aligned(label_font, text, left + w / 2 - 2);
  }
  s.SetTextColor(DisplayColor(kColorRise));
  // The buy and sell volumes are shown in hundreds, using integer division, right-aligned in the
  // second and third thirds.
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(l.buy / 100));
  right_aligned(value_font, text, left + 2 * w / 3 - 3);
  s.SetTextColor(DisplayColor(kColorFall));
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(l.sell / 100));
  right_aligned(value_font, text, left + w - 4);
}

bool CDrawPriceVolume::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (!CDrawObj::MoveTo(rect, page)) return false;
  // Moving rebuilds the plot and the grid from the new position.
  PlotFromPosition();
  set_last_drawn(position());
  return true;
}

host::Rect CDrawPriceVolume::HandleRect(int n) const {
  const host::Point p = HandlePoint(n);
  // The square is centred on the handle point, and the +1 makes the right and bottom edges
  // inclusive; a kHandleSquare of 7 spans x - 3 to x + 4.
  const int half = kHandleSquare / 2;
  return {p.x - half, p.y - half, p.x + half + 1, p.y + half + 1};
}

int CDrawPriceVolume::HitHandle(int x, int y, CBasePageView* page, bool press) {
  // Handles are tested first; a hit on one returns its number and leaves the cursor alone.
  for (int n = 1; n <= HandleCount(); ++n) {
    if (HandleRect(n).Contains({x, y})) return n;
  }
  if (press && position().Contains({x, y})) {
    // A press in the body that lands on a level shows the cursor there. The method still returns
    // 0, so no drag follows.
    const int level = LevelAtY(grid(), model_, y);
    if (level >= 0) {
      cursor_shown_ = true;
      cursor_level_ = level;
      Repaint(page);
    }
  }
  return 0;
}

void CDrawPriceVolume::OnDoubleClick(int, CBasePageView* page) {
  // The price-level page has no side pane: a double click puts the chart away, as a double
  // click on the table brings it back.
  if (flags() & kPriceVolumeLevelPageStyle) Show(false, page);
}

int CDrawPriceVolume::OnKey(unsigned vk, unsigned, unsigned, CBasePageView* page) {
  // last is -1 when the model has no levels.
  const int last = static_cast<int>(model_.levels().size()) - 1;
  int handled = 0;
  switch (vk) {
    case host::VK_ESCAPE:
      // Escape counts as handled only when it actually hides a shown cursor.
      handled = cursor_shown_ ? 1 : 0;
      cursor_shown_ = false;
      break;
    case host::VK_HOME:
    case host::VK_END:
      if (cursor_shown_) {
        // Home and End do nothing while the cursor is hidden.
        cursor_level_ = vk == host::VK_HOME ? 0 : std::max(0, last);
        handled = 1;
      }
      break;
    // Up and Down bring up a hidden cursor only when there are at least two levels, yet they
    // always report the key as handled.
    case host::VK_UP:
      if (cursor_shown_) {
        cursor_level_ = std::max(0, cursor_level_ - 1);
      } else if (last >= 1) {
        cursor_shown_ = true;
        cursor_level_ = last;
      }
      handled = 1;
      break;
    case host::VK_DOWN:
      if (cursor_shown_) {
        cursor_level_ = std::min(std::max(0, last), cursor_level_ + 1);
      } else if (last >= 1) {
        cursor_shown_ = true;
        cursor_level_ = 0;
      }
      handled = 1;
      break;
    default:
      return 0;
  }
  // Every key handled by the switch causes a repaint, even when nothing changed.
  Repaint(page);
  return handled;
}

void CDrawPriceVolume::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("plot").RectArray(plot_.left, plot_.top, plot_.right, plot_.bottom);
  out.Key("previous_close").Int(model_.previous_close());
  out.Key("levels").BeginArray();
  for (const PriceVolumeLevel& l : model_.levels()) {
    out.BeginArray().Int(l.price).Int(l.buy).Int(l.sell).EndArray();
  }
  out.EndArray();
  out.Key("largest_volume").Int(model_.largest_volume());
  out.Key("rows").Int(grid().rows);
  out.Key("columns").Int(grid().columns);
  // The fractional step is written as an integer count of thousandths, rounded.
  out.Key("price_step_thousandths").Int(std::llround(grid().price_step * 1000));
  out.Key("top_price").Int(grid().top_price);
  out.Key("bottom_price").Int(grid().bottom_price);
  out.Key("bar_height").Int(grid().bar_height);
  out.Key("cursor").Int(cursor_shown_ ? cursor_level_ : -1);
  out.EndObject();
}

}  // namespace yilan::pages
