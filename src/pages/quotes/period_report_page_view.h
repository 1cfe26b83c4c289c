// CStockHQReportPageView: the period report (kinds 100 and 55). The K-line bars of one security
// for one period as a table with open, high, low, close, volume and the 5-bar averages, a
// screen at a time; the last bar follows the pushed quotes.
#pragma once

#include <memory>
#include <span>

#include "pages/framework/base_page_view.h"
#include "pages/framework/draw_table.h"
#include "pages/quotes/period_report_model.h"

namespace yilan::pages {

inline constexpr int32_t kPeriodReportPageKind = 100;
inline constexpr int32_t kIndexPeriodReportPageKind = 55;

class CPeriodReportTable : public CDrawTable {
 public:
  explicit CPeriodReportTable(const host::Rect& rect = {});

  const char* ClassName() const override { return "CPeriodReportTable"; }

  bool SetupPeriodReport(CBasePageView* page);
  PeriodReportModel& model() { return model_; }
  const PeriodReportModel& model() const { return model_; }
  // The security whose pushes the table takes (its type picks the lot and the market clock).
  void SetSecurity(protocol::SecurityType type, bool take_replies);

  // The bar shown in the first row.
  int first_bar() const { return first_bar_; }
  // Shows the screen whose first row is `bar` (kept in 0 .. last bar), refilling every row.
  void ShowFrom(int bar, CBasePageView* page);
  // The screen that holds the last bar.
  void ShowLastScreen(CBasePageView* page);
  int rows_per_screen() const { return rows_per_group(); }

  // K-line replies fill an empty table; updates (group 0x05) move the last bar.
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;

 protected:
  void DescribeMore(JsonWriter& out) const override;

 private:
  void FillRow(int row, CBasePageView* page);

  PeriodReportModel model_;
  protocol::SecurityType type_ = 0;
  bool take_replies_ = true;
  int first_bar_ = 0;
};

class CStockHQReportPageView : public CBasePageView {
 public:
  CStockHQReportPageView();
  ~CStockHQReportPageView() override;

  const char* ClassName() const override { return "CStockHQReportPageView"; }

  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  std::span<const ReplyRule> ReplyRules() const override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;

  // The bars of the K-line page that opens this one, taken at InitialUpdate (or at once when
  // the page is already set up); then the page's own K-line replies are not needed.
  void SetBars(std::span<const protocol::KLineBar> bars);

  int request_state() const { return request_state_; }
  CPeriodReportTable* table() const { return table_; }

 private:
  CPeriodReportTable* table_ = nullptr;
  bool has_security_ = false;
  protocol::CodeRecord record_;
  int request_state_ = 1;  // 1 opening, 2 continuing, 3 nothing, 4 plain
  bool request_out_ = false;
  std::vector<protocol::KLineBar> handed_;
  bool bars_handed_ = false;
};

std::unique_ptr<CBasePageView> CreatePeriodReportPage();

}  // namespace yilan::pages
