// CDrawCurve: the display object every curve chart is built on. It owns the plot inside its
// margins, the point columns, grid columns and row lines, the value scale, and the drawing steps
// the concrete charts combine: polylines, bars from a base line and bars from a middle line.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "pages/framework/draw_obj.h"
#include "pages/quotes/curve_geometry.h"

namespace yilan::pages {

class CDrawCurve : public CDrawObj {
 public:
  // `margins` are insets (left, top, right, bottom) kept free around the plot for labels.
  CDrawCurve(const host::Rect& position, const host::Rect& margins);

  const char* ClassName() const override { return "CDrawCurve"; }

  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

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
};

}  // namespace yilan::pages
