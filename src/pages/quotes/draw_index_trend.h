// CDrawIndexTrend: the intraday trend of one index as one display object: a price pane and a
// volume pane stacked over a strip of time labels, a cursor the keys and the stylus move, and a
// readout table that shows the values under the cursor. It takes the index trend reply 0x0600,
// the index trend with breadth 0x0700 (which adds a second index line and breadth bars), and the
// pushed updates of its subscription position.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pages/framework/draw_obj.h"
#include "pages/quotes/readout_table.h"
#include "pages/quotes/trend_charts.h"
#include "protocol/code_record.h"

namespace yilan::pages {

class CDrawIndexTrend : public CDrawObj {
 public:
  // Price and volume panes and the readout are made here; the page adds them to its display
  // list (Take...) in the order it draws them.
  CDrawIndexTrend(const host::Rect& position, const protocol::CodeRecord& security,
                  float volume_share, const TrendTimeAxis& axis, int32_t divisor, int decimals);
  const char* ClassName() const override { return "CDrawIndexTrend"; }

  std::unique_ptr<CDrawIndexCurve> TakePricePane() { return std::move(price_owned_); }
  std::unique_ptr<CDrawVolumeBars> TakeVolumePane() { return std::move(volume_owned_); }
  std::unique_ptr<ReadoutTable> TakeReadout() { return std::move(readout_owned_); }

  void SetVolumeShare(float share, CBasePageView* page);
  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  // A press inside either pane moves the cursor there (handle 1); drags follow it.
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void MoveHandle(int handle, int x, int y, CBasePageView* page) override;
  void ReleaseHandle(int handle, int x, int y, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

  // The cursor on point n; below 0 hides it (and the readout).
  void MoveCursor(int n, CBasePageView* page);

  CDrawIndexCurve* price_pane() const { return price_; }
  CDrawVolumeBars* volume_pane() const { return volume_; }
  ReadoutTable* readout() const { return readout_; }
  int count() const { return count_; }
  int cursor() const { return cursor_; }
  bool cursor_shown() const { return cursor_ >= 0; }
  const std::vector<int32_t>& prices() const { return prices_; }
  const std::vector<int32_t>& volumes() const { return volumes_; }
  // Empty until the first 0x0700 reply.
  const std::vector<int32_t>& second_line() const { return second_; }
  const std::vector<int32_t>& bars() const { return bars_; }
  const TrendTimeAxis& axis() const { return axis_; }

 private:
  void Layout(CBasePageView* page);
  void LoadTrend(const PageReply& reply, CBasePageView* page);
  void LoadLeadTrend(const PageReply& reply, CBasePageView* page);
  // Rule for one point of a full load: minute volume and price from the cumulative volume.
  void LoadPoint(int i, int32_t price, int32_t volume);
  void TakeUpdate(const PageReply& reply, CBasePageView* page);
  void GiveData(int first_changed, int32_t high, int32_t low, CBasePageView* page);
  void RefreshReadout(CBasePageView* page);
  host::Rect CursorRect(int n) const;

  protocol::CodeRecord security_;
  TrendTimeAxis axis_;
  float volume_share_;
  std::unique_ptr<CDrawIndexCurve> price_owned_;
  std::unique_ptr<CDrawVolumeBars> volume_owned_;
  std::unique_ptr<ReadoutTable> readout_owned_;
  CDrawIndexCurve* price_ = nullptr;
  CDrawVolumeBars* volume_ = nullptr;
  ReadoutTable* readout_ = nullptr;
  CDrawCurve* active_pane_ = nullptr;
  int count_ = 0;
  std::vector<int32_t> prices_;
  std::vector<int32_t> volumes_;
  std::vector<int32_t> second_;
  std::vector<int32_t> bars_;
  int32_t last_volume_ = 0;
  int cursor_ = -1;
};

}  // namespace yilan::pages
