// The technical-analysis pages: the K-line chart of one security and period with the
// security's name and quote panels in a right-hand column (CTechAnalisysPageView, kind 99), and
// the large-screen variant with the market's indices instead of the quote panel, which shows the
// intraday trend of the newest bar by itself (CBigTechAnalisysPageView, kind 52).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "protocol/code_record.h"
#include "protocol/kline_packets.h"
#include "protocol/request_type.h"

namespace yilan::pages {

class KLineChart;
class CDrawStockTrend;
class StockNamePanel;
class StockQuotePanel;
class IndexQuotePanel;

// Where the next K-line request stands.
enum class KLineRequestState { kOpening = 1, kContinuing = 2, kNothing = 3, kPeriodChanged = 4 };

// The three request types of a period code: plain, opening and continuing.
struct KLineRequestTypes {
  protocol::RequestType plain = 0;
  protocol::RequestType opening = 0;
  protocol::RequestType continuing = 0;
  friend bool operator==(const KLineRequestTypes&, const KLineRequestTypes&) = default;
};
KLineRequestTypes KLineRequestTypesOf(int period);

class CTechAnalisysPageView : public CBasePageView {
 public:
  const char* ClassName() const override { return "CTechAnalisysPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  std::span<const ReplyRule> ReplyRules() const override;
  void DescribePage(JsonWriter& out) const override;
  // The chart's bars and panes only, one table that yilan-calc can read back.
  std::string ExportCsv() const override;

  // The user picked another security while the page is shown.
  void SwitchSecurity(const protocol::CodeRecord& record);
  // F8 or "08": the next period, after the monthly one the five-minute one.
  void ChangePeriod();
  // A double tap on the day trend: the quote panel is hidden or shown and the column follows.
  void ToggleQuotePanel();
  // The chart's bars as the period report takes them.
  std::vector<protocol::KLineBar> ChartBars() const;

  KLineChart* chart() const { return chart_; }
  CDrawStockTrend* day_trend() const { return trend_; }
  bool quote_visible() const { return quote_visible_; }
  KLineRequestState request_state() const { return state_; }
  int16_t requested_count() const { return count_; }
  int period() const { return period_; }
  const KLineRequestTypes& request_types() const { return types_; }

 protected:
  // The right column's own objects, after the chart and the name panel.
  virtual void AddColumnObjects();
  virtual void GiveColumnSecurity();
  virtual int ColumnWidth() const;
  // Places the column's panels from `top` down; returns where the day trend begins.
  virtual int LayoutColumn(const host::Rect& column, int top);
  // The grid: the chart's three rows in column 0, the right column at ColumnWidth().
  void DefineGrid();
  // Asks for `needed` more bars when there are any to ask for.
  void AskFor(int needed);

  protocol::CodeRecord security_{};
  KLineChart* chart_ = nullptr;
  StockNamePanel* name_ = nullptr;
  CDrawStockTrend* trend_ = nullptr;
  StockQuotePanel* quote_ = nullptr;
  bool quote_visible_ = true;
  bool outstanding_ = false;
  bool layout_latch_ = false;
  bool relayout_ = false;  // a layout for the right column alone: no request
  KLineRequestState state_ = KLineRequestState::kOpening;
  KLineRequestTypes types_;
  int16_t count_ = 0;
  int period_ = 5;
};

class CBigTechAnalisysPageView : public CTechAnalisysPageView {
 public:
  const char* ClassName() const override { return "CBigTechAnalisysPageView"; }
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;
  void DescribePage(JsonWriter& out) const override;
  bool auto_entered() const { return auto_enter_; }

 protected:
  void AddColumnObjects() override;
  void GiveColumnSecurity() override;
  int ColumnWidth() const override;
  int LayoutColumn(const host::Rect& column, int top) override;

 private:
  IndexQuotePanel* index_ = nullptr;
  std::array<protocol::CodeRecord, 3> indices_{};
  int index_count_ = 0;
  bool auto_enter_ = false;
};

std::unique_ptr<CBasePageView> CreateTechAnalysisPage();
std::unique_ptr<CBasePageView> CreateBigTechAnalysisPage();

}  // namespace yilan::pages
