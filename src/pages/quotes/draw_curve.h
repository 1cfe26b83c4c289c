// CDrawCurve: the display object every curve chart is built on. It owns the plot inside its
// margins, the point columns, grid columns and row lines, the value scale, and the drawing steps
// the concrete charts combine: polylines, bars from a base line and bars from a middle line.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pages/framework/draw_obj.h"
#include "pages/quotes/curve_geometry.h"

namespace yilan::base {
class SettingsStore;
}
namespace yilan::tools {
struct KeptDrawing;
}

namespace yilan::pages {

class CDrawCurve;

// A user's line drawing placed on a chart. The drawings themselves are built elsewhere; a chart
// needs only this of them. Points are page pixels; a drawing keeps its anchors in chart
// positions through the chart's conversions so that it follows the chart when it moves.
class CurveDrawing {
 public:
  virtual ~CurveDrawing() = default;
  // Whether the point touches the drawing (for selection by a press).
  virtual bool HitTest(const CDrawCurve& chart, host::Point p) const = 0;
  // The part of the drawing under a press: 0 the whole drawing (moving), above 0 a handle.
  virtual int HandleAt(const CDrawCurve& chart, host::Point p) const = 0;
  // A drag or the release of `handle` (0 moves the whole drawing) at a point.
  virtual void Drag(CDrawCurve& chart, int handle, host::Point p) = 0;
  virtual void Release(CDrawCurve& chart, int handle, host::Point p) = 0;
  // Non-zero when the key was taken.
  virtual int OnKey(unsigned vk) = 0;
  virtual void Draw(host::Surface& surface, const CDrawCurve& chart, bool selected) const = 0;
  // What to repaint when the drawing changes or goes.
  virtual host::Rect Area(const CDrawCurve& chart) const = 0;
  // Keys of the drawing's object in the headless dump; nothing by default.
  virtual void Describe(JsonWriter& /*out*/, const CDrawCurve& /*chart*/) const {}
  // The drawing as the chart keeps it in the settings store; false for one that is not kept.
  virtual bool Keep(tools::KeptDrawing& /*out*/) const { return false; }
  // A double click on the drawing (its properties); true when it did something.
  virtual bool OnDoubleClick(CDrawCurve& /*chart*/, CBasePageView* /*page*/) { return false; }
};

// Makes the drawing of a tool (1 line, 2 golden section, 3 Gann, 4 parallel, 5 rectangle) with
// both anchors at the press point, and tells which handle the drag that follows moves; null for
// a tool it does not know.
struct NewCurveDrawing {
  std::unique_ptr<CurveDrawing> drawing;
  int handle = 0;
};
using CurveDrawingFactory =
    std::function<NewCurveDrawing(int tool, const CDrawCurve& chart, host::Point p)>;

// One row label of a trend price or volume axis: the integer part, and the decimals that stand
// right of it in the small font (whose underline is the decimal point).
struct AxisLabel {
  std::string integer;
  std::string decimals;  // empty with no decimals
  friend bool operator==(const AxisLabel&, const AxisLabel&) = default;
};
// A value in units of 1/divisor shown with `decimals` digits; the decimals are rounded half up
// and never carry into the integer part. A divisor below 1 counts as 1.
AxisLabel PriceAxisLabel(int64_t value, int32_t divisor, int decimals);
// The percentage of a row of a trend price axis: |t - c| / c x 100 at 2 decimals, followed by
// "%" except on the middle row. Empty when c is not above 0.
std::string PercentAxisLabel(double t, int32_t c, bool middle);

// How a value axis with plain labels looks.
struct ValueAxisStyle {
  bool dotted = false;        // every grid line above the bottom one dotted
  bool signs = false;         // "+" before positive labels
  bool small_font = false;    // the small variant of display font 20
  bool bottom_label = false;  // the bottom row is labelled too
  bool top_label = false;     // so is the top row
  int32_t divisor = 0;        // 0: the values as they are
  int decimals = 0;
  host::ColorRef color = 0;
};

class CDrawCurve : public CDrawObj {
 public:
  // `margins` are insets (left, top, right, bottom) kept free around the plot for labels.
  CDrawCurve(const host::Rect& position, const host::Rect& margins);

  const char* ClassName() const override { return "CDrawCurve"; }

  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;
  // The base draws only the hosted drawings; concrete charts draw their content first.
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  // The Delete key removes the selected drawing; other keys go to it.
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  // A chart standing by itself in a page's list (after TakePresses) takes the page's press,
  // drag and release for its drawings; otherwise these are the base's.
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void MoveHandle(int handle, int x, int y, CBasePageView* page) override;
  void ReleaseHandle(int handle, int x, int y, CBasePageView* page) override;
  // There, a double click on the selected drawing opens its properties.
  void OnDoubleClick(int handle, CBasePageView* page) override;

  // --- operations added to those of CDrawObj, in their fixed order
  // False (nothing changed) for fewer than two points.
  virtual bool SetPointCount(int n);
  virtual void SetRowPitch(int pitch);
  virtual void SetRowCount(int count, bool count_given);
  virtual int PointX(int i) const;
  virtual int GridX(int k) const;
  // Point index and value under a pixel, on the current scale.
  virtual CurvePosition ChartPosition(int x, int y) const;
  virtual host::Point PixelOf(double index, int32_t value) const;
  virtual int PointAt(int x) const;
  // Concrete charts add their scale step after calling this.
  virtual void RecomputeGeometry();

  // The points [first, last) among the first `n` whose columns lie in [left, right): columns
  // grow with the point, so a repaint of a few columns looks at a few points.
  std::pair<int, int> PointsBetween(int n, int left, int right) const;

  // --- drawing steps for the concrete charts; all keep the surface state as they found it.
  // A series on [min, max]; pen width below 1 draws dotted. Gaps break the line.
  void DrawPolyline(host::Surface& surface, const host::Rect& clip, std::span<const int32_t> series,
                    host::ColorRef color, int pen_width) const;
  // Bars from `base` up to values reaching the plot height at `max`. With `second` (the price),
  // a point whose second value fell since the point before takes `fall`, the others `rise`;
  // without it every bar takes `rise`.
  void DrawBars(host::Surface& surface, const host::Rect& clip, std::span<const int32_t> series,
                int32_t base, int32_t max, host::ColorRef rise, host::ColorRef fall,
                std::span<const int32_t> second = {}) const;
  // Bars up (rise) and down (fall) from the line at `middle_y`; `scale` reaches the full height.
  void DrawSignedBars(host::Surface& surface, const host::Rect& clip,
                      std::span<const int32_t> series, int32_t scale, int middle_y,
                      host::ColorRef rise, host::ColorRef fall) const;

  // The grid and labels of a value axis: rows from `first` up by `step` per row.
  void DrawValueAxis(host::Surface& surface, const host::Rect& clip, double first, double step,
                     const ValueAxisStyle& style) const;
  // The price axis of a trend around the centre value c (the previous close): grid with a thick
  // middle line, solid and dotted columns, integer-and-decimals labels coloured below / at /
  // above the centre, and percentages in the right margin when asked for.
  void DrawTrendPriceAxis(host::Surface& surface, const host::Rect& clip, int32_t centre,
                          double per_row, host::ColorRef below, host::ColorRef at,
                          host::ColorRef above, bool percent) const;
  // The grid of a volume pane and its labels on rows 1 .. rows - 1.
  void DrawVolumeAxis(host::Surface& surface, const host::Rect& clip, double per_row) const;
  // The labels those axes draw, row 0 (bottom) first; a row that gets no label is empty.
  std::vector<AxisLabel> TrendPriceLabels(int32_t centre, double per_row) const;
  std::vector<std::string> TrendPercentLabels(int32_t centre, double per_row) const;
  std::vector<AxisLabel> VolumeLabels(double per_row) const;

  // --- hosted line drawings
  // A press on the chart. With a drawing tool chosen on the page (and a factory to make it) a
  // drawing is placed and the tool goes back to selecting; 1 is returned. Otherwise the newest
  // drawing the point touches is selected (1), or the answer is the point index under the press
  // plus 1 (0 outside the points).
  int PressAt(host::Point p, CBasePageView* page);
  // Drags and the release go to the selected drawing; false when there is none.
  bool DragTo(host::Point p, CBasePageView* page);
  bool ReleaseAt(host::Point p, CBasePageView* page);
  // A double click goes to the selected drawing (the press before selected it); false when
  // there is none or it did nothing.
  bool DoubleClickSelected(CBasePageView* page);
  void set_drawing_factory(CurveDrawingFactory factory) { factory_ = std::move(factory); }
  void AddDrawing(std::unique_ptr<CurveDrawing> drawing);
  const std::vector<std::unique_ptr<CurveDrawing>>& drawings() const { return drawings_; }
  CurveDrawing* selected_drawing() const { return selected_; }
  // The page's presses on the chart go to PressAt, drags to DragTo and the release to
  // ReleaseAt.
  void TakePresses();

  // --- kept drawings
  // The lasting key of each point in order (a K-line bar's date key), by which drawings are
  // anchored; null when the point index is its own key (the minute of an intraday chart).
  virtual const std::vector<int64_t>* PointKeys() const { return nullptr; }
  // Keeps the drawings in `store` under `name`: another name than the current one drops the
  // drawings shown and brings back those kept under it. No store or an empty name keeps
  // nothing.
  void KeepDrawings(base::SettingsStore* store, std::string name);
  const std::string& kept_name() const { return kept_name_; }
  // Writes the drawings to the store after a change.
  void SaveDrawings();

  // The rectangle the last drag or release of a drawing invalidated.
  const host::Rect& last_drawing_repaint() const { return last_drawing_repaint_; }

  // --- plain state
  const CurveGeometry& geometry() const { return geometry_; }
  const host::Rect& plot() const { return geometry_.plot(); }
  const host::Rect& margins() const { return margins_; }
  int point_count() const { return point_count_; }
  int rows() const { return geometry_.rows(); }
  int row_pitch() const { return rows_.pitch; }
  int row_mode() const { return rows_.mode; }
  // Takes effect at the next geometry step.
  void set_row_mode(int mode) { rows_.mode = mode; }
  int inner_margin() const { return inner_margin_; }
  int32_t value_max() const { return value_max_; }
  int32_t value_min() const { return value_min_; }
  void set_scale(int32_t min, int32_t max) {
    value_min_ = min;
    value_max_ = max;
  }
  int32_t price_divisor() const { return price_divisor_; }
  int decimals() const { return decimals_; }
  void set_number_format(int32_t divisor, int decimals) {
    price_divisor_ = divisor;
    decimals_ = decimals;
  }

 protected:
  // The chart's own fields in the dump (call between BeginObject and EndObject).
  void DescribeCurve(JsonWriter& out) const;
  // Whether a repaint of `clip` reaches anything the chart draws: all of it lies in its position
  // but for glyphs overhanging a pixel or two. A push repaints small areas elsewhere on the page.
  bool Reaches(const host::Rect& clip) const { return clip.Intersects(position().Inflated(4, 4)); }
  // The hosted drawings, in list order.
  void DrawDrawings(host::Surface& surface, const host::Rect& clip) const;
  // Display font 20 and its small variant (the system font without a frame).
  const host::Font& LabelFont() const;
  const host::Font& SmallLabelFont() const;
  // Repaints part of the page (nothing without a page).
  static void Repaint(CBasePageView* page, const host::Rect& r);

 private:
  host::Rect margins_;
  CurveGeometry geometry_;
  CurveRowSizing rows_;
  int inner_margin_ = 1;
  int point_count_ = 241;
  int32_t value_max_ = std::numeric_limits<int32_t>::min();
  int32_t value_min_ = std::numeric_limits<int32_t>::max();
  int32_t price_divisor_ = 1000;
  int decimals_ = 2;
  std::vector<std::unique_ptr<CurveDrawing>> drawings_;
  CurveDrawing* selected_ = nullptr;
  int selected_handle_ = 0;
  bool editing_ = false;  // the selected drawing's sheet is open
  host::Rect last_drawing_repaint_;
  CurveDrawingFactory factory_;
  bool takes_presses_ = false;
  base::SettingsStore* kept_store_ = nullptr;
  std::string kept_name_;
  mutable host::Font label_font_;
  mutable host::Font small_font_;
  mutable host::Font small_font_of_;
};

}  // namespace yilan::pages
