// CDrawStockAnalysis: one stock's intraday analysis as one display object: the price pane, the
// volume pane and, by mode, the buying and selling force ('1') or the volume ratio ('2') under
// them ('0' shows neither), over a strip of time labels; a cursor across the panes with its
// readout table. It takes the analysis replies 0x0401, 0x0403 and 0x0402 and the pushed updates
// of its subscription position.
#pragma once

#include <cstdint>
#include <memory>

#include "pages/framework/draw_obj.h"
#include "pages/quotes/breadth_charts.h"
#include "pages/quotes/readout_table.h"
#include "pages/quotes/stock_analysis_series.h"
#include "pages/quotes/trend_charts.h"
#include "protocol/code_record.h"

namespace yilan::pages {

inline constexpr char kAnalysisModePlain = '0';
inline constexpr char kAnalysisModeBuySell = '1';
inline constexpr char kAnalysisModeVolumeRatio = '2';

// Where the composite puts its panes: the price, volume and indicator panes and the time-label
// strip. The hidden indicator chart gets an empty rectangle.
struct StockAnalysisLayout {
  host::Rect price;
  host::Rect volume;
  host::Rect indicator;  // the visible indicator chart's; empty in mode '0'
  host::Rect time_strip;
  friend bool operator==(const StockAnalysisLayout&, const StockAnalysisLayout&) = default;
};

// The pane rectangles of a composite at `r`: a 20-pixel time strip at the bottom, the indicator
// pane over it (usable height x indicator share, none in mode '0'), the volume pane over that
// (usable x volume share) and the price pane from the top reaching 9 pixels into the volume
// pane; the usable height is the height less 30.
StockAnalysisLayout ComputeStockAnalysisLayout(const host::Rect& r, char mode, float volume_share,
                                               float indicator_share);

class CDrawStockAnalysis : public CDrawObj {
 public:
  CDrawStockAnalysis(const host::Rect& position, const protocol::CodeRecord& security,
                     const TrendTimeAxis& axis, int32_t divisor, int decimals, char mode);
  const char* ClassName() const override { return "CDrawStockAnalysis"; }

  // The panes and the readout are made here; the page adds them to its display list.
  std::unique_ptr<CDrawStockCurve> TakePricePane() { return std::move(price_owned_); }
  std::unique_ptr<CDrawVolumeBars> TakeVolumePane() { return std::move(volume_owned_); }
  std::unique_ptr<CDrawBuySellChart> TakeBuySellChart() { return std::move(buy_sell_owned_); }
  std::unique_ptr<CDrawVolumeRatioChart> TakeVolumeRatioChart() { return std::move(ratio_owned_); }
  std::unique_ptr<ReadoutTable> TakeReadout() { return std::move(readout_owned_); }

  // Another security: the arrays are cleared, the time axis and formats taken anew.
  void SetSecurity(const protocol::CodeRecord& security, const TrendTimeAxis& axis, int32_t divisor,
                   int decimals, CBasePageView* page);
  void SetMode(char mode, CBasePageView* page);
  // A share below 0 keeps the current one.
  void SetShares(float volume_share, float indicator_share, CBasePageView* page);

  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  // A press inside a pane moves the cursor there (handle 1); drags follow it.
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void MoveHandle(int handle, int x, int y, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

  // The cursor on point n; below 0 hides it (and the readout).
  void MoveCursor(int n, CBasePageView* page);

  CDrawStockCurve* price_pane() const { return price_; }
  CDrawVolumeBars* volume_pane() const { return volume_; }
  CDrawBuySellChart* buy_sell_chart() const { return buy_sell_; }
  CDrawVolumeRatioChart* ratio_chart() const { return ratio_; }
  ReadoutTable* readout() const { return readout_; }
  const StockAnalysisSeries& series() const { return series_; }
  const protocol::CodeRecord& security() const { return security_; }
  const TrendTimeAxis& axis() const { return axis_; }
  char mode() const { return mode_; }
  float volume_share() const { return volume_share_; }
  float indicator_share() const { return indicator_share_; }
  int count() const { return series_.count(); }
  int cursor() const { return cursor_; }
  int32_t volume_unit() const { return volume_unit_; }
  // The indicator chart of the mode, or null in mode '0'.
  CDrawIndicatorChart* shown_indicator() const;
  // The caption over the indicator pane (GBK), empty in mode '0'.
  std::string Caption() const;

 private:
  void Layout(CBasePageView* page);
  void GiveData(int first_changed, int32_t high, int32_t low, CBasePageView* page);
  void GiveForces(int first_changed, CBasePageView* page);
  void SetVolumeUnit(int32_t unit);
  void TakeUpdate(const PageReply& reply, CBasePageView* page);
  void RefreshReadout(CBasePageView* page);
  host::Rect CursorRect(int n) const;
  int CursorBottom() const;

  protocol::CodeRecord security_;
  TrendTimeAxis axis_;
  char mode_;
  float volume_share_ = 0.4f;
  float indicator_share_ = 0.0f;
  StockAnalysisSeries series_;
  int32_t volume_unit_ = 100;
  std::unique_ptr<CDrawStockCurve> price_owned_;
  std::unique_ptr<CDrawVolumeBars> volume_owned_;
  std::unique_ptr<CDrawBuySellChart> buy_sell_owned_;
  std::unique_ptr<CDrawVolumeRatioChart> ratio_owned_;
  std::unique_ptr<ReadoutTable> readout_owned_;
  CDrawStockCurve* price_ = nullptr;
  CDrawVolumeBars* volume_ = nullptr;
  CDrawBuySellChart* buy_sell_ = nullptr;
  CDrawVolumeRatioChart* ratio_ = nullptr;
  ReadoutTable* readout_ = nullptr;
  CDrawCurve* active_pane_ = nullptr;
  int cursor_ = -1;
};

}  // namespace yilan::pages
