// IndicatorPane: one pane of the K-line chart. A CDrawCurve whose point columns are bar
// positions at a fixed pitch; it owns one indicator, computes it when the bars change, keeps its
// value range over the visible bars and draws the bars, lines and readout the indicator's style
// asks for.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/kline_record.h"
#include "analysis/tech_analysis_obj.h"
#include "pages/quotes/draw_curve.h"
#include "pages/quotes/indicator_style.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::pages {

class IndicatorPane : public CDrawCurve {
 public:
  // The readout line above the plot.
  static constexpr int kReadoutHeight = 12;

  IndicatorPane(const host::Rect& position, const host::Rect& margins,
                std::unique_ptr<analysis::CTechAnalysisObj> indicator);
  const char* ClassName() const override { return "IndicatorPane"; }

  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void RecomputeGeometry() override;
  int PointX(int i) const override;
  int PointAt(int x) const override;
  host::Point PixelOf(double index, int32_t value) const override;
  CurvePosition ChartPosition(int x, int y) const override;
  // The bars' date keys, by which drawings on the pane are anchored.
  const std::vector<int64_t>* PointKeys() const override { return keys_; }
  // `keys` (not owned) follow the bars given to SetData.
  void set_point_keys(const std::vector<int64_t>* keys) { keys_ = keys; }
  void Describe(JsonWriter& out) const override;

  // `count` bars of `records` (shared, not owned), bars from `first_changed` on new.
  void SetData(int count, int first_changed, const analysis::KLineRecord* records,
               CBasePageView* page);
  void SetFirstVisible(int bar, CBasePageView* page);
  // -1 hides the pane's cursor; a bar out of view scrolls the pane. True when it scrolled.
  bool SetCursor(int bar, CBasePageView* page);
  // Returns the bars still needed: visible count + look-back - bars held.
  int SetPitch(int pitch, CBasePageView* page);
  // False (and `indicator` dropped) when it has the name of the current one.
  bool ReplaceIndicator(std::unique_ptr<analysis::CTechAnalysisObj> indicator, CBasePageView* page,
                        int32_t divisor, int decimals);
  // Recomputes everything from bar 0 after the parameters changed.
  void Recompute(CBasePageView* page);
  // The indicator's parameter dialog; after OK the indicator reloads its parameters from
  // `store`, is recomputed and the pane repainted. False when cancelled or without a dialog.
  bool EditParams(base::SettingsStore& store, CBasePageView* page);
  // The readout line of the cursor bar as drawn: (colour number, text) pieces with their x.
  struct ReadoutPiece {
    int x = 0;
    int colour = 0;
    std::string text;  // GBK
  };
  std::vector<ReadoutPiece> ReadoutPieces(const host::Surface* measure) const;
  void DrawReadout(host::Surface& surface) const;
  // The MIKE levels of the cursor bar: row 0 resistance, row 1 support, three columns each.
  std::array<std::array<std::string, 3>, 2> PanelCells() const;
  host::Rect PanelRect() const;

  int BarsNeeded() const;
  analysis::CTechAnalysisObj* indicator() const { return indicator_.get(); }
  const IndicatorStyle& style() const { return style_; }
  int bars() const { return bars_; }
  int first_visible() const { return first_visible_; }
  int visible_count() const { return visible_; }
  int cursor() const { return cursor_; }
  int pitch() const { return pitch_; }
  int body_width() const { return body_; }
  double value_per_row() const { return per_row_; }
  const host::Rect& readout_rect() const { return readout_rect_; }
  // x of bar k (only meaningful for visible bars).
  int BarX(int bar) const;

 private:
  void ApplyRange(int first, int end, bool reset);
  void DrawBarsOfStyle(host::Surface& surface, const host::Rect& clip, int first, int count) const;
  void DrawStyledLines(host::Surface& surface, const host::Rect& clip, int first, int count) const;
  void DrawPanel(host::Surface& surface) const;
  int Y(int32_t v) const;
  const host::Font& ReadoutFont() const;

  std::unique_ptr<analysis::CTechAnalysisObj> indicator_;
  IndicatorStyle style_;
  const analysis::KLineRecord* records_ = nullptr;
  const std::vector<int64_t>* keys_ = nullptr;
  int bars_ = 0;
  double per_row_ = 0;
  int cursor_ = -1;
  int first_visible_ = 0;
  int visible_ = 0;
  int pitch_ = 4;
  int body_ = 3;
  int x0_ = 0;
  host::Rect readout_rect_;
  mutable host::Font readout_font_;
};

}  // namespace yilan::pages
