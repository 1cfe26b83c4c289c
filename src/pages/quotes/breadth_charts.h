// The intraday indicator panes drawn minute by minute under a trend: the advance-decline line,
// the long-short indicator, the volume ratio and the buying and selling force. Each keeps a
// value strip at the top of its pane that shows the value at the cursor or at the last point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/quotes/trend_charts.h"

namespace yilan::pages {

// One text of a value strip, at its offset from the strip's left edge.
struct StripText {
  std::string text;
  int color = 0;  // display colour
  int x = 0;
  friend bool operator==(const StripText&, const StripText&) = default;
};

// The common part of the four panes: row mode 1, a scale from the series' own minimum and
// maximum that only grows until an empty data set clears it, the grid, the signed value axis and
// the value strip.
class CDrawIndicatorChart : public CDrawCurve {
 public:
  // `strip` is the height kept at the top of the plot for the value strip.
  CDrawIndicatorChart(const host::Rect& position, const host::Rect& margins, int strip,
                      int series_count);

  // count 0 clears the chart; otherwise points [first_changed, count) are folded into the range
  // and the strip moves to the last point.
  void SetData(const CurveSeriesSet& data, CBasePageView* page);
  // The strip shows point `i` (the cursor's); a point outside the data shows the last one.
  void SetStripPoint(int i, CBasePageView* page);
  void RecomputeGeometry() override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void Describe(JsonWriter& out) const override;

  int32_t count() const { return data_.count; }
  double value_per_row() const { return per_row_; }
  int strip_point() const { return strip_point_; }
  // The strip's texts laid out left to right by their measured widths (on `surface`'s fonts).
  std::vector<StripText> StripTexts(const host::Surface& surface) const;
  // The texts alone, before layout.
  virtual std::vector<StripText> StripValues(int point) const = 0;
  // The strip's rectangle: 14 pixels at the top of the pane, from 10 pixels right of the plot's
  // left edge to 30 pixels left of its right edge.
  host::Rect StripRect() const;

 protected:
  // The labels of the value axis: divisor (0: as they are) and decimals.
  virtual ValueAxisStyle AxisStyle() const;
  // False keeps the chart to its grid and axis.
  virtual bool DrawsData() const { return true; }
  // What a chart draws between its grid and its lines.
  virtual void DrawExtra(host::Surface&, const host::Rect&) const {}
  // What the extra drawing takes from the whole series beyond the range (its scale): when it
  // changes, a point's change repaints the whole pane.
  virtual int64_t ExtraLayoutKey() const { return 0; }
  // The values of series k at point i, or kCurveNoValue.
  int32_t ValueAt(int k, int i) const;
  // Called whenever the data changed, before anything asks for the extra layout.
  virtual void DataChanged() {}

 private:
  // A strip text as laid out on the strip's font, with its right edge.
  struct StripPiece {
    StripText text;
    int right = 0;
    friend bool operator==(const StripPiece&, const StripPiece&) = default;
  };
  // Laid out on the strip's font (the frame's), or on `font`; kept until what they show or the
  // font changes: a push lays the strip out once to find what changed and draws it in several
  // areas.
  std::vector<StripPiece> StripLayout() const;
  const std::vector<StripPiece>& StripPieces(const host::Font& font) const;
  // Repaints the part of the strip whose texts moved or changed since the strip was last
  // marked (a push changes a value or two, not the captions before them).
  void RepaintStripChanges(CBasePageView* page);
  std::vector<StripPiece> strip_marked_;
  // The strip as last laid out and what it was laid out for.
  struct StripCache {
    host::FontDesc font;
    int point = -1;
    uint64_t data = 0;
    int32_t divisor = 0;
    int decimals = 0;
    std::vector<StripPiece> pieces;
  };
  mutable std::optional<StripCache> strip_cache_;
  uint64_t data_changes_ = 0;
  const CurveSeriesSet& data() const { return data_; }

 private:
  int series_count_;
  CurveSeriesSet data_;
  double per_row_ = 0;
  int strip_point_ = -1;
  bool has_range_ = false;
  int64_t extra_key_ = 0;
};

// The advance-decline line: one series, "%+ld" of the count itself.
class CDrawAdlChart : public CDrawIndicatorChart {
 public:
  CDrawAdlChart(const host::Rect& position, const host::Rect& margins);
  const char* ClassName() const override { return "CDrawAdlChart"; }
  std::vector<StripText> StripValues(int point) const override;
};

// The long-short indicator: rising minus falling members, with its zero line.
class CDrawLongShortChart : public CDrawIndicatorChart {
 public:
  CDrawLongShortChart(const host::Rect& position, const host::Rect& margins);
  const char* ClassName() const override { return "CDrawLongShortChart"; }
  std::vector<StripText> StripValues(int point) const override;

 protected:
  void DrawExtra(host::Surface& surface, const host::Rect& clip) const override;
};

// The volume ratio in hundredths: labels and strip at 2 decimals.
class CDrawVolumeRatioChart : public CDrawIndicatorChart {
 public:
  CDrawVolumeRatioChart(const host::Rect& position, const host::Rect& margins);
  const char* ClassName() const override { return "CDrawVolumeRatioChart"; }
  std::vector<StripText> StripValues(int point) const override;

 protected:
  ValueAxisStyle AxisStyle() const override;
};

// The buying and selling force: two series in one range, the signed bars of their difference
// and both lines; values divided by the chart's divisor (the volume unit).
class CDrawBuySellChart : public CDrawIndicatorChart {
 public:
  CDrawBuySellChart(const host::Rect& position, const host::Rect& margins);
  const char* ClassName() const override { return "CDrawBuySellChart"; }
  std::vector<StripText> StripValues(int point) const override;

  // The bars' middle line and scale; nullopt when the largest and smallest difference agree
  // (then nothing but the grid and axis is drawn).
  struct Bars {
    int middle_y = 0;
    int32_t scale = 0;
    friend bool operator==(const Bars&, const Bars&) = default;
  };
  std::optional<Bars> BarLayout() const;

 protected:
  ValueAxisStyle AxisStyle() const override;
  bool DrawsData() const override { return BarLayout().has_value(); }
  void DrawExtra(host::Surface& surface, const host::Rect& clip) const override;
  int64_t ExtraLayoutKey() const override;
  void DataChanged() override;

 private:
  // Buy minus sell per point and their extremes (0 included), kept from the last data change:
  // every repaint of a part of the pane asks for them.
  std::vector<int32_t> differences_;
  int64_t difference_min_ = 0, difference_max_ = 0;
};

}  // namespace yilan::pages
