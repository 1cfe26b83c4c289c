// CDrawBreadthTrend: the intraday trend of an index with one breadth indicator under it: a price
// pane, a volume pane and the indicator pane (ADL, long-short or buying and selling force, chosen
// at construction) over a strip of time labels, with a cursor across all three and a readout
// table. It takes the breadth trend reply of its indicator (0x0601, 0x0602 or 0x0603) and the
// pushed updates of its subscription position.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/framework/draw_obj.h"
#include "pages/quotes/breadth_charts.h"
#include "pages/quotes/readout_table.h"
#include "pages/quotes/trend_charts.h"
#include "protocol/code_record.h"
#include "protocol/request_type.h"

namespace yilan::pages {

enum class BreadthIndicator { kAdl, kLongShort, kBuySell };

// The indicator of a breadth page kind: 21 and 30 ADL, 22 and 31 long-short, 23 and 32 buying
// and selling force; nullopt for any other kind.
std::optional<BreadthIndicator> BreadthIndicatorOfKind(int32_t kind);
// The request (and reply) type of an indicator.
protocol::RequestType BreadthRequestType(BreadthIndicator indicator);

// Where the three panes of a breadth trend go in its rectangle: from the bottom up a 20-pixel
// time strip, the indicator pane, the volume pane, and the price pane reaching 9 pixels into the
// volume pane.
struct BreadthPaneRects {
  host::Rect price, volume, indicator;
  friend bool operator==(const BreadthPaneRects&, const BreadthPaneRects&) = default;
};
BreadthPaneRects BreadthTrendLayout(const host::Rect& r, float volume_share, float indicator_share);

class CDrawBreadthTrend : public CDrawObj {
 public:
  static constexpr float kVolumeShare = 0.24f;
  static constexpr float kIndicatorShare = 0.28f;

  // The panes and the readout are made here; the page adds them to its display list (Take...) in
  // the order it draws them.
  CDrawBreadthTrend(const host::Rect& position, const protocol::CodeRecord& security,
                    BreadthIndicator indicator, const TrendTimeAxis& axis, int32_t divisor,
                    int decimals);
  const char* ClassName() const override { return "CDrawBreadthTrend"; }

  std::unique_ptr<CDrawIndexCurve> TakePricePane() { return std::move(price_owned_); }
  std::unique_ptr<CDrawVolumeBars> TakeVolumePane() { return std::move(volume_owned_); }
  std::unique_ptr<CDrawIndicatorChart> TakeIndicatorPane() { return std::move(indicator_owned_); }
  std::unique_ptr<ReadoutTable> TakeReadout() { return std::move(readout_owned_); }

  // A share below 0 keeps the current one.
  void SetShares(float volume_share, float indicator_share, CBasePageView* page);
  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  // A press inside any of the three panes moves the cursor there (handle 1); drags follow it.
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void MoveHandle(int handle, int x, int y, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

  // The cursor on point n; below 0 hides it (and the readout).
  void MoveCursor(int n, CBasePageView* page);

  BreadthIndicator indicator() const { return indicator_; }
  protocol::RequestType request_type() const { return BreadthRequestType(indicator_); }
  // "ＡＤＬ", "多空指标" or "买卖力道", in GBK.
  std::string Caption() const;
  CDrawIndexCurve* price_pane() const { return price_; }
  CDrawVolumeBars* volume_pane() const { return volume_; }
  CDrawIndicatorChart* indicator_pane() const { return chart_; }
  ReadoutTable* readout() const { return readout_; }
  float volume_share() const { return volume_share_; }
  float indicator_share() const { return indicator_share_; }
  int count() const { return count_; }
  int cursor() const { return cursor_; }
  const std::vector<int32_t>& prices() const { return prices_; }
  const std::vector<int32_t>& volumes() const { return volumes_; }
  // The indicator's series: the ADL or long-short values, or buying (0) and selling (1).
  const std::vector<int32_t>& series(int k) const { return k == 0 ? first_ : second_; }
  const TrendTimeAxis& axis() const { return axis_; }

 private:
  void Layout(CBasePageView* page);
  void LoadTrend(const PageReply& reply, CBasePageView* page);
  void TakeUpdate(const PageReply& reply, CBasePageView* page);
  void GiveData(int first_changed, int32_t high, int32_t low, CBasePageView* page);
  void RefreshReadout(CBasePageView* page);
  host::Rect CursorRect(int n) const;
  CDrawCurve* PaneAt(host::Point p) const;

  protocol::CodeRecord security_;
  BreadthIndicator indicator_;
  TrendTimeAxis axis_;
  float volume_share_ = kVolumeShare;
  float indicator_share_ = kIndicatorShare;
  std::unique_ptr<CDrawIndexCurve> price_owned_;
  std::unique_ptr<CDrawVolumeBars> volume_owned_;
  std::unique_ptr<CDrawIndicatorChart> indicator_owned_;
  std::unique_ptr<ReadoutTable> readout_owned_;
  CDrawIndexCurve* price_ = nullptr;
  CDrawVolumeBars* volume_ = nullptr;
  CDrawIndicatorChart* chart_ = nullptr;
  ReadoutTable* readout_ = nullptr;
  CDrawCurve* active_pane_ = nullptr;
  int count_ = 0;
  std::vector<int32_t> prices_;
  std::vector<int32_t> volumes_;
  std::vector<int32_t> first_;
  std::vector<int32_t> second_;
  int32_t last_volume_ = 0;
  int cursor_ = -1;
};

}  // namespace yilan::pages
