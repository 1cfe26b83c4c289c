// KLineChart: the K-line chart of one security and period: a header strip, the price, volume and
// indicator panes stacked over a date axis, a cursor over the bars, zoom and scroll. It holds the
// bar history (KLineSeries), merges K-line replies into it and keeps the last bar current from
// the pushed quotes, and hands the bars to its panes.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include "analysis/kline_series.h"
#include "pages/framework/draw_obj.h"
#include "pages/quotes/indicator_pane.h"
#include "pages/quotes/readout_table.h"
#include "protocol/code_record.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::pages {

class KLineChart : public CDrawObj {
 public:
  static constexpr int kPricePane = 0;
  static constexpr int kVolumePane = 1;
  static constexpr int kIndicatorPane = 2;

  // `indicator` is the code box's number (1..20) of the third pane's indicator.
  KLineChart(const host::Rect& position, int indicator, int period);
  ~KLineChart() override;
  const char* ClassName() const override { return "KLineChart"; }

  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  // K-line replies of the shown security and the pushed quotes at position 0.
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void MoveHandle(int handle, int x, int y, CBasePageView* page) override;
  void ReleaseHandle(int handle, int x, int y, CBasePageView* page) override;
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  // The cursor keys with the control key held (`ctrl`) or not; 0 when not taken.
  int OnCursorKey(unsigned vk, bool ctrl, CBasePageView* page);
  void Describe(JsonWriter& out) const override;
  // One row per bar: its fields as held, then the values of the price, volume and indicator
  // panes' lines as their readouts show them.
  void Export(std::vector<std::vector<std::string>>& rows) const override;

  // Where the indicators' parameters per period are kept; none keeps the defaults. The panes'
  // indicators load what is stored for the shown period.
  void set_settings(base::SettingsStore* settings);
  // A double-click in a pane (the key pane of the press) opens its indicator's dialog.
  void OnDoubleClick(int handle, CBasePageView* page) override;
  // Where the panes keep their line drawings, per security, period and pane (the indicator
  // pane per indicator); none keeps them only while shown.
  void set_drawing_store(base::SettingsStore* store);
  // Returns the bars still needed (below 1: none).
  int SetPeriod(int period, CBasePageView* page);
  // The shown security's price divisor, decimals and previous close; drops every bar.
  int SetSecurity(int32_t price_divisor, int price_decimals, int32_t previous_close,
                  CBasePageView* page);
  // The same from a code-table record, with the divisor of its category.
  int SetSecurity(const protocol::CodeRecord& record, CBasePageView* page);
  const protocol::CodeRecord& security() const { return security_; }
  int Zoom(int step, CBasePageView* page);
  int BarsNeeded() const;
  void SetShares(float volume_share, float indicator_share, CBasePageView* page);
  bool SwitchIndicator(std::unique_ptr<analysis::CTechAnalysisObj> indicator, CBasePageView* page);

  // The records of one K-line reply; returns the number kept.
  int AcceptBars(std::span<const analysis::KLineRecord> bars, bool has_amounts,
                 const analysis::MarketClock& clock, CBasePageView* page);
  // One pushed quote of the shown security; returns the changed bar or -1.
  int ApplyPush(const analysis::KLinePush& push, const analysis::MarketClock& clock,
                CBasePageView* page);
  int TakeLastReplyCount() { return series_.TakeLastReplyCount(); }

  // The readout table of the cursor bar, for the page's display list (set up as kind 2 there).
  std::unique_ptr<ReadoutTable> TakeReadout() { return std::move(readout_owned_); }
  ReadoutTable* readout() const { return readout_; }
  // The value record the readout table shows for `bar`.
  std::vector<uint8_t> ReadoutRecord(int bar) const;

  // Moves the cursor to `bar` (shown); -1 hides it.
  void MoveCursor(int bar, CBasePageView* page);

  const analysis::KLineSeries& series() const { return series_; }
  IndicatorPane& pane(int k) const { return *panes_[static_cast<size_t>(k)]; }
  int period() const { return period_; }
  int zoom_index() const { return zoom_index_; }
  int cursor() const { return cursor_; }
  bool cursor_shown() const { return cursor_shown_; }
  int volume_divisor() const { return volume_divisor_; }
  const std::string& period_name() const { return period_name_; }  // GBK
  int header_height() const { return header_height_; }
  // The labels of the date axis as drawn: (bar, text).
  std::vector<std::pair<int, std::string>> DateLabels(int label_width) const;

 private:
  void Layout(CBasePageView* page);
  void DrawHeader(host::Surface& surface);
  void DrawDateAxis(host::Surface& surface);
  void DrawCursorLine(host::Surface& surface) const;
  void GiveData(int first_changed, CBasePageView* page);
  int Visible() const { return panes_[0]->visible_count(); }
  int FirstVisible() const { return panes_[0]->first_visible(); }

  analysis::MarketClock Clock() const;
  void KeepDrawings();

  base::SettingsStore* settings_ = nullptr;
  base::SettingsStore* drawing_store_ = nullptr;
  // The pane whose drawing a press took, which the drag and release go to.
  int drawing_pane_ = -1;
  protocol::CodeRecord security_{};
  std::array<std::unique_ptr<IndicatorPane>, 3> panes_;
  std::unique_ptr<ReadoutTable> readout_owned_;
  ReadoutTable* readout_ = nullptr;
  analysis::KLineSeries series_;
  int period_ = analysis::kKLineDay;
  std::string period_name_;
  int volume_divisor_ = 1;
  int32_t price_divisor_ = 1000;
  int price_decimals_ = 2;
  int cursor_ = -1;
  bool cursor_shown_ = false;
  int zoom_index_ = -1;
  float volume_share_ = 0.24f;
  float indicator_share_ = 0.28f;
  int header_height_ = 16;
  int key_pane_ = -1;
};

// The period's name as the header shows it (GBK); empty for an unknown code.
std::string KLinePeriodName(int period);

}  // namespace yilan::pages
