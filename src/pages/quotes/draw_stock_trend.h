// CDrawStockTrend: the intraday trend of one day beside a K-line chart, as one display object: a
// price pane (price and average price) over a volume pane, a small icon and the date of the day
// shown. It takes today's trend from the first K-line reply of a stock, a chosen day's trend from
// the history-day reply, and the pushed quotes while it shows the market's own day. A double tap
// asks the owning page to show or hide its side quote panel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pages/framework/draw_obj.h"
#include "pages/quotes/stock_trend_series.h"
#include "pages/quotes/trend_charts.h"
#include "protocol/code_record.h"

namespace yilan::protocol {
class CodeTable;
}

namespace yilan::pages {

class CDrawStockTrend : public CDrawObj {
 public:
  static constexpr unsigned kIconBitmap = 219;
  static constexpr int kIconSize = 16;
  static constexpr float kVolumeShare = 0.4f;

  // The panes are made here; the page enters them (Take...) before the composite.
  explicit CDrawStockTrend(const host::Rect& position = {});
  const char* ClassName() const override { return "CDrawStockTrend"; }

  std::unique_ptr<CDrawStockCurve> TakePricePane() { return std::move(price_owned_); }
  std::unique_ptr<CDrawVolumeBars> TakeVolumePane() { return std::move(volume_owned_); }

  // The security shown, with its market's day, sessions and price format from `codes` (none:
  // the defaults of a 241-point day). Empties both panes; the arrays stay when the day's shape
  // is unchanged.
  void SetSecurity(const protocol::CodeRecord& entry, const protocol::CodeTable* codes,
                   CBasePageView* page);
  // What a double tap does (the technical-analysis page toggles its quote panel).
  void set_on_double_tap(std::function<void(CBasePageView*)> f) { on_double_tap_ = std::move(f); }

  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void OnDoubleClick(int handle, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

  CDrawStockCurve* price_pane() const { return price_; }
  CDrawVolumeBars* volume_pane() const { return volume_; }
  const StockTrendSeries& series() const { return series_; }
  const TrendTimeAxis& axis() const { return axis_; }
  const protocol::CodeRecord& security() const { return security_; }
  // The date shown (yyyymmdd), 0 for none, and its text as drawn.
  int32_t date_shown() const { return series_.date(); }
  std::string DateText() const;
  host::Rect IconRect() const;
  int32_t volume_divisor() const { return volume_->price_divisor(); }

 private:
  void Layout(CBasePageView* page);
  void LoadToday(const PageReply& reply, CBasePageView* page);
  void TakeUpdate(const PageReply& reply, CBasePageView* page);
  void GiveData(int first_changed, int32_t high, int32_t low, CBasePageView* page);
  // The market's trading date now, 0 when the table has none.
  int32_t MarketDate() const;

  protocol::CodeRecord security_{};
  const protocol::CodeTable* codes_ = nullptr;
  TrendTimeAxis axis_;
  StockTrendSeries series_;
  float price_divisor_ = 1000.0f;
  std::unique_ptr<CDrawStockCurve> price_owned_;
  std::unique_ptr<CDrawVolumeBars> volume_owned_;
  CDrawStockCurve* price_ = nullptr;
  CDrawVolumeBars* volume_ = nullptr;
  std::function<void(CBasePageView*)> on_double_tap_;
};

}  // namespace yilan::pages
