// CStockAnalisysPageView: the single-security intraday page (kind 96). The analysis composite
// (price, volume and, by mode, the buying and selling force or the volume ratio) on the left;
// the name, quote and latest-trades panels on the right, where Tab or a double tap puts the
// price-volume chart in place of the trades. End and Home cycle the modes; Page Up and Page
// Down step through the list the user came from.
#pragma once

#include <memory>

#include "pages/framework/base_page_view.h"
#include "protocol/code_record.h"

namespace yilan::pages {

class CDrawStockAnalysis;
class CDrawPriceVolume;
class StockNamePanel;
class StockQuotePanel;
class TickListPanel;
class ReadoutTable;

inline constexpr int32_t kStockAnalysisPageKind = 96;

// The mode a page parameter asks for: its low byte 0x30, 0x31 or 0x32; anything else is '0'.
char StockAnalysisModeOf(int32_t param);

class CStockAnalisysPageView : public CBasePageView {
 public:
  // Shares of the column a new page gives the volume and the indicator panes.
  static constexpr float kVolumeShare = 0.4f;
  static constexpr float kIndicatorShare = 0.28f;

  CStockAnalisysPageView();
  ~CStockAnalisysPageView() override;

  const char* ClassName() const override { return "CStockAnalisysPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  // 0x0402 while the forces are wanted, else 0x0403 in mode '1' and 0x0401 otherwise.
  void RequestData() override;
  std::span<const ReplyRule> ReplyRules() const override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;
  void DescribePage(JsonWriter& out) const override;

  // Shows or hides the price-volume chart in place of the trades panel.
  void ToggleChart();
  // Mode '0' -> '1' -> '2' -> '0' (forward) or back.
  void CycleMode(int direction);
  // Takes another security in place: every object takes it, the chart is hidden and asked for
  // again, and the page's request is sent.
  void SwitchSecurity(const protocol::CodeRecord& record);

  CDrawStockAnalysis* analysis() const { return analysis_; }
  CDrawPriceVolume* chart() const { return chart_; }
  StockNamePanel* name_panel() const { return name_; }
  StockQuotePanel* quote_panel() const { return quote_; }
  TickListPanel* tick_panel() const { return ticks_; }
  ReadoutTable* readout() const { return readout_; }
  char mode() const { return mode_; }
  bool chart_shown() const { return chart_shown_; }
  bool ticks_requested() const { return ticks_requested_; }
  bool have_buy_sell() const { return have_buy_sell_; }
  bool need_buy_sell() const { return need_buy_sell_; }

 protected:
  void OnLButtonDblClk(unsigned flags, host::Point p) override;

 private:
  void ApplyGrid();
  host::Rect SideRect() const;

  protocol::CodeRecord security_{};
  bool has_security_ = false;
  CDrawStockAnalysis* analysis_ = nullptr;
  CDrawPriceVolume* chart_ = nullptr;
  StockNamePanel* name_ = nullptr;
  StockQuotePanel* quote_ = nullptr;
  TickListPanel* ticks_ = nullptr;
  ReadoutTable* readout_ = nullptr;
  char mode_ = '0';
  float volume_share_ = kVolumeShare;
  float indicator_share_ = kIndicatorShare;
  int panel_width_ = 0;
  bool chart_shown_ = false;
  bool ticks_requested_ = false;
  bool have_buy_sell_ = false;
  bool need_buy_sell_ = false;
};

std::unique_ptr<CBasePageView> CreateStockAnalysisPage();

}  // namespace yilan::pages
