// CDrawPriceVolume: the price-volume chart of one security. A vertical price scale centred on
// the previous close; at each traded price a bar of 买量 right of the centre and one of 卖量
// left of it; a cursor that picks a level, drawn by inverting, and a readout strip of its price,
// 买量 and 卖量. Fed with tick records (reply 0x0201) and pushed updates (0x0500).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pages/framework/draw_obj.h"
#include "pages/quotes/price_volume_model.h"

namespace yilan::pages {

// Style bits in the object's flags: the frame of the price-level page or of the analysis page.
inline constexpr uint16_t kPriceVolumeLevelPageStyle = 0x1000;
inline constexpr uint16_t kPriceVolumeAnalysisStyle = 0x2000;

struct Margins {
  int left = 40, top = 30, right = 30, bottom = 40;
};

class CDrawPriceVolume : public CDrawObj {
 public:
  static constexpr int kMinPlotHeight = 54;
  static constexpr int kMinPlotWidth = 72;
  static constexpr int kHandleSquare = 13;

  CDrawPriceVolume(const host::Rect& rect, const Margins& margins);

  const char* ClassName() const override { return "CDrawPriceVolume"; }

  // Takes tick records in for the security of `page`'s descriptor. A full intake always empties
  // the levels; with the security unknown to the code table nothing more happens.
  void FeedTicks(TickIntake intake, std::span<const protocol::TickRecord> ticks,
                 CBasePageView* page);
  // Whether the chart takes 0x0201 and 0x0500 replies itself. The price-level page feeds it
  // from its table instead, so that each reply reaches it once.
  void set_takes_replies(bool takes) { takes_replies_ = takes; }
  bool takes_replies() const { return takes_replies_; }

  void OnReply(const PageReply& reply, CBasePageView* page) override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void OnDoubleClick(int handle, CBasePageView* page) override;
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;
  // The 13 x 13 square centred on handle n.
  host::Rect HandleRect(int n) const;

  const PriceVolumeModel& model() const { return model_; }
  const PriceVolumeGrid& grid() const {
    if (grid_stale_) {
      grid_ = ComputePriceVolumeGrid(plot_, model_);
      grid_stale_ = false;
    }
    return grid_;
  }
  const host::Rect& plot() const { return plot_; }
  bool cursor_shown() const { return cursor_shown_; }
  int cursor_level() const { return cursor_level_; }

 private:
  void PlotFromPosition();
  void ApplyMinimumPlot();
  void Repaint(CBasePageView* page);
  void DrawFrame(host::Surface& surface);
  void DrawGrid(host::Surface& surface);
  void DrawPriceLabels(host::Surface& surface);
  void DrawVolumeLabels(host::Surface& surface);
  void DrawBars(host::Surface& surface);
  void DrawCursor(host::Surface& surface);
  void DrawReadout(host::Surface& surface);
  host::Font FontOf(int number) const;
  host::Rect StripRect() const;

  Margins margins_;
  host::Rect plot_;
  PriceVolumeModel model_;
  // Laid out again when asked for after ticks came in while the chart was hidden (a hidden
  // chart on the analysis page takes every push).
  mutable PriceVolumeGrid grid_;
  mutable bool grid_stale_ = false;
  std::vector<int> bar_y_;  // per level, set while drawing; INT32_MIN for a level without bar
  bool takes_replies_ = true;
  bool cursor_shown_ = false;
  int cursor_level_ = 0;
};

}  // namespace yilan::pages
