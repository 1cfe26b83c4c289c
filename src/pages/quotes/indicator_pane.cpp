/*
 * Draws one technical indicator over K-line records that the pane only points to. SetData
 * recalculates the indicator from the first changed bar and fits the value range to the visible
 * window. The pitch, body width, visible count, first visible bar and x origin map bar indexes to
 * x, while the curve's value range maps values to y. Draw paints the frame, value axis, bars and
 * lines, or a 3-by-4 panel for panel-style indicators, plus a readout at the cursor.
 * ReplaceIndicator and EditParams recalculate every line from bar 0.
 */
#include "pages/quotes/indicator_pane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/kline_series.h"
#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/indicator_params_dialog.h"

namespace yilan::pages {

namespace {

constexpr int kFallColour = 48;
constexpr int kRiseColour = 41;
constexpr int kBackground = 52;
constexpr int kFrameRowColour = 24;
constexpr int kFrameColumnColour = 25;
constexpr int kReadoutFont = 22;
// The gap after a name or a value in the readout line; an undefined value takes only the gap.
constexpr int kReadoutGap = 10;

// A divisor of 0 shows the raw value, and decimals are clamped to 0..9. For example, v = 12340
// with divisor 1000 and 2 decimals gives "12.34".
std::string FormatValue(int32_t v, int32_t divisor, int decimals) {
  char text[64];
  const double shown = divisor == 0 ? static_cast<double>(v) : static_cast<double>(v) / divisor;
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), shown);
  return text;
}

// The names of a ";"-separated list, empty pieces kept so that line k finds name k.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  // For example, "A;;B" gives {"A", "", "B"}. A trailing ";" adds no empty piece, and an empty
  // string gives an empty list.
  while (start < names.size()) {
    const size_t end = names.find(';', start);
    out.push_back(names.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Orders the corners so the rect stays valid whichever of open or close lies higher on screen.
host::Rect Normalised(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}

}  // namespace

IndicatorPane::IndicatorPane(const host::Rect& position, const host::Rect& margins,
                             std::unique_ptr<analysis::CTechAnalysisObj> indicator)
    : CDrawCurve(position,
                 {margins.left, margins.top + kReadoutHeight, margins.right, margins.bottom}),
      indicator_(std::move(indicator)) {
  if (indicator_) style_ = IndicatorStyleOf(indicator_->Name());
  // The grid takes the indicator's row count, at least 1; with no indicator it takes 5 rows.
  SetRowCount(indicator_ ? std::max(1, indicator_->GridRows()) : 5, true);
  body_ = analysis::BodyWidthOf(pitch_);
  // The call is qualified, so this class's geometry runs during construction.
  IndicatorPane::RecomputeGeometry();
}

int IndicatorPane::BarX(int bar) const {
  // For example, with x0 = 52, pitch 8 and first visible bar 100, bar 103 sits at x = 76.
  return x0_ + (bar - first_visible_) * pitch_;
}

int IndicatorPane::PointX(int i) const {
  // Here i counts screen slots from the left edge, not bar indexes.
  return x0_ + i * pitch_;
}

int IndicatorPane::PointAt(int x) const {
  const host::Rect& p = plot();
  if (visible_ < 1 || x < p.left || x >= p.right || bars_ == 0) return -1;
  // Adding half a pitch rounds x to the nearest slot. For example, x0 = 52, pitch 8, first bar 100
  // and x = 57 give (57 - 52 + 4) / 8 = 1, which is bar 101. Positions past the data pick the last
  // bar.
  const int k = first_visible_ + std::max(0, (x - x0_ + pitch_ / 2) / pitch_);
  return std::clamp(k, 0, bars_ - 1);
}

host::Point IndicatorPane::PixelOf(double index, int32_t value) const {
  // A flat or inverted range has no y mapping, so (-1, -1) is returned.
  if (value_max() <= value_min()) return {-1, -1};
  return {x0_ + static_cast<int>(std::lround((index - first_visible_) * pitch_)), Y(value)};
}

CurvePosition IndicatorPane::ChartPosition(int x, int y) const {
  CurvePosition pos;
  pos.index = PointAt(x);
  const host::Rect& p = plot();
  if (value_max() > value_min() && p.Height() > 0) {
    const double range = static_cast<double>(value_max()) - value_min();
    // The value is linear in y, with value_min at the plot's bottom and value_max a plot height
    // above it. With a flat range or zero height, the value keeps CurvePosition's default.
    pos.value = static_cast<int32_t>(value_min() + (p.bottom - y) * range / p.Height());
  }
  return pos;
}

void IndicatorPane::RecomputeGeometry() {
  CDrawCurve::RecomputeGeometry();
  const host::Rect& p = plot();
  // For example, a plot 402 wide with pitch 8 shows (402 - 2) / 8 = 50 bars.
  visible_ = (p.right - p.left - 2) / std::max(1, pitch_);
  // The origin moves right by half a body plus 2, so the first body lies inside the plot.
  x0_ = p.left + body_ / 2 + 2;
  const host::Rect& pos = position();
  readout_rect_ = {p.left + 10, pos.top + 1, p.right - 30, pos.top + 11};
  if (visible_ < 1) return;
  // A cursor past the right end pulls the window forward so the cursor is the last visible bar.
  // Otherwise a window that runs past the data is pulled back. For example, 120 bars with first
  // visible 100 and 50 visible gives 70. A negative result is clamped to 0 by SetFirstVisible.
  if (cursor_ >= 0 && cursor_ >= first_visible_ + visible_) {
    first_visible_ = cursor_ - visible_ + 1;
  } else if (bars_ - first_visible_ < visible_) {
    first_visible_ = bars_ - visible_;
  }
  // The page is null, so this only clamps and refits the range, without repainting.
  SetFirstVisible(first_visible_, nullptr);
}

int IndicatorPane::Y(int32_t v) const {
  return geometry().ValueY(v, value_min(), value_max(), inner_margin());
}

void IndicatorPane::ApplyRange(int first, int end, bool reset) {
  if (!indicator_) return;
  // Whatever divisor and decimals the scale holds after CalcRange become the pane's number format.
  analysis::ValueScale scale{price_divisor(), decimals()};
  indicator_->CalcRange({records_, static_cast<size_t>(bars_)}, scale, first, end, reset);
  set_number_format(scale.divisor, scale.decimals);
  set_scale(indicator_->Minimum(), indicator_->Maximum());
  const int rows = std::max(1, indicator_->GridRows());
  // This is the value step per grid row. For example, a max of 1200, a min of 200 and 4 rows give
  // 250; a flat range gives 0.
  per_row_ = indicator_->Maximum() > indicator_->Minimum()
                 ? (static_cast<double>(indicator_->Maximum()) - indicator_->Minimum()) / rows
                 : 0;
}

void IndicatorPane::SetFirstVisible(int bar, CBasePageView* page) {
  // The range is fitted to [first, first + visible), capped at the bar count.
  first_visible_ = bars_ == 0 ? 0 : std::clamp(bar, 0, bars_ - 1);
  if (bars_ > 0) ApplyRange(first_visible_, std::min(bars_, first_visible_ + visible_), true);
  Repaint(page, position());
}

void IndicatorPane::SetData(int count, int first_changed, const analysis::KLineRecord* records,
                            CBasePageView* page) {
  // A missing record pointer or a count of 0 or less clears the records, cursor, lines and range.
  if (count <= 0 || !records) {
    // A new security: nothing held, no cursor, no range.
    records_ = nullptr;
    bars_ = 0;
    cursor_ = -1;
    first_visible_ = 0;
    if (indicator_) {
      indicator_->ResizeLines(0);
      ApplyRange(0, 0, true);
    }
    set_scale(0, 0);
    per_row_ = 0;
    Repaint(page, position());
    return;
  }
  records_ = records;
  // Lines are resized only when the bar count changes, so an update of the last bar keeps the
  // earlier values.
  if (count != bars_) {
    bars_ = count;
    if (indicator_) indicator_->ResizeLines(count);
  }
  const int c = std::clamp(first_changed, 0, count - 1);
  if (indicator_) indicator_->Calc({records_, static_cast<size_t>(count)}, c, count);
  // A recalculation from bar 0 shows the last screen.
  if (c == 0) {
    SetFirstVisible(count - visible_, page);
    return;
  }
  // The old range is kept to decide how much must be repainted.
  const int32_t old_min = value_min();
  const int32_t old_max = value_max();
  // Without a reset, the range only takes in the changed bars.
  ApplyRange(c, count, false);
  // This case arises when the window ended on the previous last bar and one bar was appended. For
  // example, with 121 bars, 50 visible and first visible 70, the window moves to 71.
  if (visible_ + first_visible_ + 1 == bars_) {
    SetFirstVisible(bars_ - visible_, page);
  } else if (old_min == value_min() && old_max == value_max()) {
    const host::Rect& p = plot();
    // When the range is unchanged, only the strip from the changed bar to the right edge is
    // repainted.
    Repaint(page, {std::max(p.left, BarX(c) - body_ - 1), position().top, p.right, p.bottom});
  } else {
    Repaint(page, position());
  }
}

bool IndicatorPane::SetCursor(int bar, CBasePageView* page) {
  const int before = first_visible_;
  // A negative bar or an empty pane clears the cursor; a bar past the end lands on the last bar.
  cursor_ = bars_ == 0 || bar < 0 ? -1 : std::min(bar, bars_ - 1);
  if (cursor_ >= 0 && visible_ >= 1) {
    // The window scrolls just far enough to bring the cursor into view, to the left or to the
    // right.
    if (cursor_ < first_visible_) {
      SetFirstVisible(cursor_, page);
    } else if (cursor_ >= first_visible_ + visible_) {
      SetFirstVisible(cursor_ - visible_ + 1, page);
    }
  }
  // Only the top 12 pixels, where the readout line sits, are repainted for the cursor.
  Repaint(page, {position().left, position().top, position().right, position().top + 12});
  // The result tells the caller whether the window scrolled.
  return first_visible_ != before;
}

int IndicatorPane::BarsNeeded() const {
  // A positive result is the number of records still missing to fill the screen with look-back.
  // For example, 50 visible with a look-back of 26 and 60 held gives 16.
  return visible_ + (indicator_ ? indicator_->LookBack() : 0) - bars_;
}

int IndicatorPane::SetPitch(int pitch, CBasePageView* page) {
  pitch_ = std::max(1, pitch);
  body_ = analysis::BodyWidthOf(pitch_);
  RecomputeGeometry();
  Repaint(page, position());
  return BarsNeeded();
}

bool IndicatorPane::ReplaceIndicator(std::unique_ptr<analysis::CTechAnalysisObj> indicator,
                                     CBasePageView* page, int32_t divisor, int decimals) {
  // A null indicator, or one with the current indicator's name, is refused; the current indicator
  // stays and false is returned.
  if (!indicator || (indicator_ && indicator_->Name() == indicator->Name())) return false;
  indicator_ = std::move(indicator);
  style_ = IndicatorStyleOf(indicator_->Name());
  SetRowCount(std::max(1, indicator_->GridRows()), true);
  set_number_format(divisor, decimals);
  // Only the base geometry is redone here for the new row count; Recompute then rebuilds the lines
  // and range.
  CDrawCurve::RecomputeGeometry();
  Recompute(page);
  return true;
}

void IndicatorPane::Recompute(CBasePageView* page) {
  if (!indicator_) return;
  // Recomputes every held bar from 0, then refits the current window and repaints.
  indicator_->ResizeLines(bars_);
  if (bars_ > 0) indicator_->Calc({records_, static_cast<size_t>(bars_)}, 0, bars_);
  SetFirstVisible(first_visible_, page);
}

bool IndicatorPane::EditParams(base::SettingsStore& store, CBasePageView* page) {
  if (!indicator_) return false;
  // The dialog reads and writes under the period whose values the indicator last loaded.
  const std::string period = indicator_->PeriodName();
  if (!RunIndicatorParamsDialog(indicator_->Name(), period, store, page)) return false;
  // The new values are loaded under the same period the dialog edited, and only after the dialog
  // succeeds.
  indicator_->LoadParams(store, period);
  Recompute(page);
  if (page) page->Invalidate(position());
  return true;
}

// --- drawing

const host::Font& IndicatorPane::ReadoutFont() const {
  const PageFrame* frame = Frame();
  host::Font f = frame ? frame->GetFont(kReadoutFont) : host::Font();
  // The font is kept in a member so the returned reference stays valid; a null frame font falls
  // back to the system font.
  readout_font_ = f.IsNull() ? host::Font::System() : f;
  return readout_font_;
}

void IndicatorPane::Draw(host::Surface& surface, const host::Rect& clip) {
  host::SurfaceStateGuard guard(surface);
  const host::Rect& pos = position();
  const host::Rect& p = plot();
  // Frame.
  const int w = inner_margin();
  surface.SetRop2(host::RasterOp::kCopyPen);
  surface.SelectPen({host::PenStyle::kSolid, w, DisplayColor(kFrameRowColour)});
  surface.MoveTo(pos.left, pos.top);
  surface.LineTo(pos.right, pos.top);
  surface.MoveTo(p.left, p.bottom);
  surface.LineTo(p.right, p.bottom);
  surface.SelectPen({host::PenStyle::kSolid, w, DisplayColor(kFrameColumnColour)});
  surface.MoveTo(p.left, pos.top);
  surface.LineTo(p.left, p.bottom);
  surface.MoveTo(p.right, pos.top);
  surface.LineTo(p.right, p.bottom);

  // With no indicator or a flat range, no axis, bars or lines are drawn, but the panel, readout
  // and drawings still are.
  if (indicator_ && value_max() > value_min()) {
    const int32_t options = indicator_->AxisOptions();
    if ((options & analysis::kAxisNone) == 0) {
      ValueAxisStyle axis;
      axis.small_font = options & analysis::kAxisSmallFont;
      axis.dotted = options & analysis::kAxisDottedGrid;
      axis.signs = options & analysis::kAxisSigned;
      axis.bottom_label = options & analysis::kAxisLabelBottom;
      axis.top_label = options & analysis::kAxisLabelTop;
      axis.divisor = price_divisor();
      axis.decimals = decimals();
      axis.color = DisplayColor(indicator_->LabelColour());
      if (options & analysis::kAxisInverted) {
        // An inverted axis starts at value_max and steps down by one row's value.
        DrawValueAxis(surface, clip, value_max(), -per_row_, axis);
      } else {
        DrawValueAxis(surface, clip, value_min(), per_row_, axis);
      }
    }
    // The count is limited by the bars held after the first visible bar.
    const int count = std::min(bars_ - first_visible_, visible_);
    // Panel-style indicators show their panel instead of bars and lines.
    if (count > 0 && !style_.panel) {
      DrawBarsOfStyle(surface, clip, first_visible_, count);
      DrawStyledLines(surface, clip, first_visible_, count);
    }
  }
  if (style_.panel) DrawPanel(surface);
  if (cursor_ != -1) {
    // The readout strip is cleared to the background before the new text is drawn.
    surface.FillRect(readout_rect_, DisplayColor(kBackground));
    DrawReadout(surface);
  }
  // Drawings go last, over everything else.
  DrawDrawings(surface, clip);
}

void IndicatorPane::DrawBarsOfStyle(host::Surface& surface, const host::Rect& clip, int first,
                                    int count) const {
  if (style_.bars == IndicatorBars::kNone || !records_) return;
  const int half = body_ / 2;
  const host::ColorRef fall = DisplayColor(kFallColour);
  const host::ColorRef rise = DisplayColor(kRiseColour);
  const host::ColorRef background = DisplayColor(kBackground);
  for (int k = first; k < first + count; ++k) {
    const analysis::KLineRecord& r = records_[k];
    const int x = BarX(k);
    // Bars wholly outside the clip are skipped.
    if (x + half + 1 < clip.left || x - half > clip.right) continue;
    // Only close below open counts as falling; an equal close takes the rise colour.
    const bool falling = r.close < r.open;
    const host::ColorRef pen = falling ? fall : rise;
    surface.SelectPen({host::PenStyle::kSolid, 1, pen});
    switch (style_.bars) {
      case IndicatorBars::kCandles: {
        // Falling bodies are filled; rising bodies are filled with the background colour, so they
        // look hollow.
        surface.SelectBrush(host::Brush::Solid(falling ? fall : background));
        surface.MoveTo(x, Y(r.high));
        // The +1 includes the low's own pixel in the wick.
        surface.LineTo(x, Y(r.low) + 1);
        host::Rect body = Normalised(x - half, Y(r.open), x - half + body_, Y(r.close));
        // The extra row keeps a body with equal open and close one pixel high.
        body.bottom += 1;
        surface.Rectangle(body);
        break;
      }
      case IndicatorBars::kVolumeBars: {
        surface.SelectBrush(host::Brush::Solid(falling ? fall : background));
        // A volume bar runs from the volume's y down to value_min's y.
        surface.Rectangle(Normalised(x - half, Y(r.volume), x - half + body_, Y(value_min()) + 1));
        break;
      }
      case IndicatorBars::kOhlc: {
        surface.MoveTo(x, Y(r.high));
        surface.LineTo(x, Y(r.low) + 1);
        const host::Rect body = Normalised(x - half, Y(r.open), x - half + body_, Y(r.close));
        surface.MoveTo(body.left, body.top);
        surface.LineTo(x, body.top);
        surface.MoveTo(x, body.bottom);
        surface.LineTo(body.right, body.bottom);
        break;
      }
      case IndicatorBars::kNone:
        break;
    }
  }
}

void IndicatorPane::DrawStyledLines(host::Surface& surface, const host::Rect& clip, int first,
                                    int count) const {
  // The indicator must hold every bar of the window, or line indexes below would run past its
  // lines.
  if (!indicator_ || indicator_->BarCount() < first + count) return;
  const host::Rect& p = plot();
  // Reference values, dotted across the plot.
  surface.SelectPen({host::PenStyle::kDot, 1, DisplayColor(style_.reference_colour)});
  for (int32_t ref : indicator_->ReferenceValues()) {
    // Reference values outside the current range are not drawn.
    if (ref < value_min() || ref > value_max()) continue;
    const int y = Y(ref);
    surface.MoveTo(p.left, y);
    surface.LineTo(p.right, y);
  }
  const int half = body_ / 2;
  // Signed bars go under the lines.
  for (int k = 0; k < indicator_->LineCount(); ++k) {
    if (style_.Look(k) != LineLook::kSignedBars) continue;
    const std::vector<int32_t>& line = indicator_->Line(k);
    const int zero = Y(0);
    // The range is taken in 64 bits, so a max minus min beyond int32 does not overflow.
    const int64_t scale = static_cast<int64_t>(value_max()) - value_min();
    for (int b = first; b < first + count; ++b) {
      const int32_t v = line[static_cast<size_t>(b)];
      if (v == 0 || v == analysis::kUndefined) continue;
      const int x = BarX(b);
      if (x < clip.left || x > clip.right) continue;
      // The length is proportional to the value. For example, v = 50 on a range of 200 with a plot
      // 100 high gives a bar 25 pixels from the zero line.
      const int length = static_cast<int>(std::lround(static_cast<double>(v) * p.Height() / scale));
      // The far end stays inside the plot, less the inner margin.
      const int far = std::clamp(zero - length, p.top + inner_margin(), p.bottom - inner_margin());
      surface.SelectPen({host::PenStyle::kSolid, std::max(1, body_),
                         DisplayColor(v > 0 ? style_.rise_colour : style_.fall_colour)});
      surface.MoveTo(x, zero);
      surface.LineTo(x, v > 0 ? far - 1 : far + 1);
    }
  }
  for (int k = 0; k < indicator_->LineCount(); ++k) {
    const LineLook look = style_.Look(k);
    if (look == LineLook::kHidden || look == LineLook::kSignedBars) continue;
    const std::vector<int32_t>& line = indicator_->Line(k);
    const host::ColorRef colour = DisplayColor(indicator_->LineColour(k));
    if (look == LineLook::kCircles) {
      // Circles use a null brush, so they are outlines only.
      surface.SelectPen({host::PenStyle::kSolid, 1, colour});
      surface.SelectBrush(host::Brush::Null());
      for (int b = first; b < first + count; ++b) {
        const int32_t v = line[static_cast<size_t>(b)];
        if (v == analysis::kUndefined) continue;
        const int x = BarX(b);
        const int y = Y(v);
        surface.Ellipse({x - half, y - half, x + half, y + half});
      }
      continue;
    }
    surface.SelectPen(look == LineLook::kDotted ? host::Pen{host::PenStyle::kDot, 1, colour}
                                                : host::Pen{host::PenStyle::kSolid, 1, colour});
    bool have_previous = false;
    host::Point previous;
    for (int b = first; b < first + count; ++b) {
      const int32_t v = line[static_cast<size_t>(b)];
      // An undefined value breaks the line, so the next defined point starts a new segment.
      if (v == analysis::kUndefined) {
        have_previous = false;
        continue;
      }
      const host::Point here{BarX(b), Y(v)};
      if (have_previous) {
        surface.MoveTo(previous.x, previous.y);
        surface.LineTo(here.x, here.y);
      }
      // Each point is also set as a pixel, so a lone defined value between undefined ones still
      // shows.
      surface.SetPixel(here.x, here.y, colour);
      previous = here;
      have_previous = true;
    }
  }
}

std::vector<IndicatorPane::ReadoutPiece> IndicatorPane::ReadoutPieces(
    const host::Surface* measure) const {
  std::vector<ReadoutPiece> out;
  // No readout is built without an indicator, for panel styles, without a cursor, or when the
  // cursor lies past the computed bars.
  if (!indicator_ || style_.panel || cursor_ < 0 || cursor_ >= indicator_->BarCount()) return out;
  const std::vector<std::string> names = SplitNames(indicator_->LineNames());
  int x = readout_rect_.left;
  auto width = [&](const std::string& text) {
    // Without a surface a character cell of 6 pixels stands in for the font.
    return measure ? measure->TextExtent(text).cx : static_cast<int>(text.size()) * 6;
  };
  for (int k = 0; k < indicator_->LineCount(); ++k) {
    // A line without a name is skipped entirely, its value included.
    if (static_cast<size_t>(k) >= names.size() || names[static_cast<size_t>(k)].empty()) continue;
    const int colour = indicator_->LineColour(k);
    const std::string& name = names[static_cast<size_t>(k)];
    out.push_back({x, colour, name});
    x += width(name) + kReadoutGap;
    const int32_t v = indicator_->ReadoutValue(k, cursor_);
    // An undefined value draws no text but adds a second gap. For example, a name 30 wide at x =
    // 10 would put the value at 50; with the value undefined, the next name starts at 60.
    if (v == analysis::kUndefined) {
      x += kReadoutGap;
      continue;
    }
    std::string text = FormatValue(v, price_divisor(), decimals());
    out.push_back({x, colour, text});
    x += width(text) + kReadoutGap;
  }
  return out;
}

void IndicatorPane::DrawReadout(host::Surface& surface) const {
  if (style_.panel) return;
  host::SurfaceStateGuard guard(surface);
  surface.SelectFont(ReadoutFont());
  surface.SetBkMode(host::BkMode::kTransparent);
  for (const ReadoutPiece& piece : ReadoutPieces(&surface)) {
    surface.SetTextColor(DisplayColor(piece.colour));
    host::Rect r{piece.x, readout_rect_.top, readout_rect_.right, readout_rect_.bottom};
    // A piece starting at or past the strip's right end ends the drawing.
    if (r.left >= r.right) break;
    surface.DrawText(piece.text, r, host::DT_LEFT | host::DT_SINGLELINE | host::DT_VCENTER);
  }
}

host::Rect IndicatorPane::PanelRect() const {
  const host::Rect& p = plot();
  // The panel is inset 40 pixels left and right and 20 pixels top and bottom within the plot.
  host::Rect r{p.left + 40, p.top + 20, p.right - 40, p.bottom - 20};
  // A small pane leaves no room: the panel collapses instead of turning inside out.
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  return r;
}

std::array<std::array<std::string, 3>, 2> IndicatorPane::PanelCells() const {
  std::array<std::array<std::string, 3>, 2> cells{};
  if (!indicator_ || !style_.panel || indicator_->LineCount() < 7) return cells;
  // Without a cursor, the panel shows the last bar.
  const int bar = cursor_ >= 0 ? cursor_ : bars_ - 1;
  if (bar < 0 || bar >= indicator_->BarCount()) return cells;
  const int32_t close = indicator_->Line(6)[static_cast<size_t>(bar)];
  for (int k = 0; k < 6; ++k) {
    const int32_t v = indicator_->Line(k)[static_cast<size_t>(bar)];
    if (v == analysis::kUndefined) continue;
    cells[static_cast<size_t>(k / 3)][static_cast<size_t>(k % 3)] =
        FormatQuoteNumber(v, close, price_divisor(), decimals());
  }
  return cells;
}

void IndicatorPane::DrawPanel(host::Surface& surface) const {
  const host::Rect r = PanelRect();
  if (r.Width() < 4 || r.Height() < 3) return;
  host::SurfaceStateGuard guard(surface);
  surface.SelectFont(ReadoutFont());
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kFrameRowColour)});
  surface.SelectBrush(host::Brush::Null());
  surface.Rectangle(r);
  static constexpr const char* kHeader[] = {"\xcf\xee\xc4\xbf", "\xb3\xf5 \xbc\xb6",
                                            "\xd6\xd0 \xbc\xb6", "\xc7\xbf \xc1\xa6"};
  static constexpr const char* kRows[] = {"\xd1\xb9\xc1\xa6", "\xd6\xa7\xb3\xc5"};
  const auto cells = PanelCells();
  // The grid has three rows by four columns: a header row, then a label column before the three
  // values of each row.
  const int row_h = r.Height() / 3;
  const int col_w = r.Width() / 4;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      host::Rect cell{r.left + col * col_w, r.top + row * row_h, r.left + (col + 1) * col_w,
                      r.top + (row + 1) * row_h};
      std::string text;
      if (row == 0) {
        text = kHeader[col];
      } else if (col == 0) {
        text = kRows[row - 1];
      } else {
        text = cells[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
      }
      // A leading trend marker of the quote format chooses the colour.
      int colour = 9;
      if (row > 0 && col > 0 && !text.empty()) {
        colour = text[0] == '+' ? 3 : text[0] == '-' ? 5 : 4;
        // The first character of any non-empty value cell is removed before drawing, whatever it
        // was.
        text.erase(0, 1);
      }
      surface.SetTextColor(DisplayColor(colour));
      surface.DrawText(text, cell, host::DT_CENTER | host::DT_SINGLELINE | host::DT_VCENTER);
    }
  }
}

void IndicatorPane::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  DescribeCurve(out);
  if (indicator_) {
    out.Key("indicator").StringGbk(indicator_->Name());
    out.Key("params").BeginArray();
    for (int32_t v : indicator_->Params()) out.Int(v);
    out.EndArray();
    out.Key("line_names").StringGbk(indicator_->LineNames());
    out.Key("max").Int(indicator_->Maximum());
    out.Key("min").Int(indicator_->Minimum());
  }
  out.Key("bars").Int(bars_);
  // The per-row value is dumped times 1000 and rounded to an integer; for example, 2.5 is written
  // as 2500.
  out.Key("value_per_row").Int(static_cast<int64_t>(std::llround(per_row_ * 1000)));
  out.Key("pitch").Int(pitch_);
  out.Key("body_width").Int(body_);
  out.Key("first_visible").Int(first_visible_);
  out.Key("visible_count").Int(visible_);
  out.Key("cursor").Int(cursor_);
  out.Key("divisor").Int(price_divisor());
  out.Key("decimals").Int(decimals());
  out.Key("readout").BeginArray();
  // Without a surface, widths use the 6-pixel estimate, but only the texts are written.
  for (const ReadoutPiece& piece : ReadoutPieces(nullptr)) out.StringGbk(piece.text);
  out.EndArray();
  if (style_.panel) {
    out.Key("panel").BeginArray();
    for (const auto& row : PanelCells()) {
      out.BeginArray();
      for (const std::string& c : row) out.StringGbk(c);
      out.EndArray();
    }
    out.EndArray();
  }
  out.EndObject();
}

}  // namespace yilan::pages
