// CDrawLineShape: a user's line drawing hosted by a curve chart — trend line, golden-section
// lines, Gann lines, parallel lines or rectangle. Its anchors are kept in chart coordinates
// (the point's lasting key and value) so it follows the chart's scale and stays on its bars
// when the chart's history grows in front; its figure, handles and hit tests come from the
// pixel geometry in tools/line_geometry.h.
#pragma once

#include <memory>

#include "pages/quotes/draw_curve.h"
#include "tools/drawing_store.h"
#include "tools/line_geometry.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::pages {

class CDrawLineShape : public CurveDrawing {
 public:
  // Both anchors at `p`, with the kind's stored properties.
  CDrawLineShape(tools::DrawingKind kind, const tools::DrawingProperties& properties,
                 const CDrawCurve& chart, host::Point p);
  // A drawing as it was kept; placed on the chart it is drawn on.
  explicit CDrawLineShape(const tools::KeptDrawing& kept);

  bool HitTest(const CDrawCurve& chart, host::Point p) const override;
  int HandleAt(const CDrawCurve& chart, host::Point p) const override;
  void Drag(CDrawCurve& chart, int handle, host::Point p) override;
  void Release(CDrawCurve& chart, int handle, host::Point p) override;
  // Arrows move the figure by the key step (with Ctrl held only its second anchor, stretching
  // it); "+" and "-" set the step between 4 and 30.
  int OnKey(unsigned vk) override;
  void Draw(host::Surface& surface, const CDrawCurve& chart, bool selected) const override;
  host::Rect Area(const CDrawCurve& chart) const override;
  // Kind, anchors (point index, value), their pixels, pen, open ends, levels and key step.
  void Describe(JsonWriter& out, const CDrawCurve& chart) const override;
  bool Keep(tools::KeptDrawing& out) const override;

  tools::DrawingKind kind() const { return kind_; }
  const tools::DrawingProperties& properties() const { return properties_; }
  int key_step() const { return key_step_; }
  // The figure in the chart's pixels now.
  tools::DrawingShape Shape(const CDrawCurve& chart) const;
  // Whether the chart holds the points of both anchors; a drawing whose bars have not arrived
  // is neither drawn nor hit.
  bool Placed(const CDrawCurve& chart) const;

 private:
  using Anchor = tools::DrawingAnchor;
  Anchor AnchorAt(const CDrawCurve& chart, tools::PixelPoint p) const;
  double IndexOf(const CDrawCurve& chart, const Anchor& a) const;
  void MoveBy(const CDrawCurve& chart, double dx, double dy, bool second_only);

  tools::DrawingKind kind_;
  tools::DrawingProperties properties_;
  Anchor a1_, a2_;
  double distance_ = 20;  // parallel lines: offset of handle 3 in pixels
  int key_step_ = tools::kMinKeyStep;
  mutable host::Point last_point_{};  // where the last body drag step ended
  // The hosting chart, as last seen: keys arrive without it. The chart owns the drawing, so it
  // outlives it.
  mutable const CDrawCurve* chart_ = nullptr;
};

// The factory a chart calls at a press with a drawing tool: properties from `store` (the
// program's settings when null); the drag that follows moves the second anchor.
CurveDrawingFactory LineDrawingFactory(base::SettingsStore* store = nullptr);
// The drawing of a kept record.
std::unique_ptr<CurveDrawing> RestoreLineDrawing(const tools::KeptDrawing& kept);

}  // namespace yilan::pages
