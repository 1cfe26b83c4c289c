// CProfitLossTable: the quote report table of the holdings page (kind 115). Eleven columns
// from the live quote and the holding stored for each row; the fee rules are read once, when
// the table is created, and the holdings again at every screen.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "pages/quotes/profit_loss_model.h"
#include "pages/quotes/report_table.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::pages {

class CProfitLossTable : public CReportTable {
 public:
  // Reads the fee rules from `store` (the program's settings when null); the holdings are read
  // from the same store.
  explicit CProfitLossTable(const host::Rect& rect = {}, base::SettingsStore* store = nullptr);

  const char* ClassName() const override { return "CProfitLossTable"; }

  bool SetupReport(CBasePageView* page) override;
  // The report's entries, then the holding of each from "浮动盈亏".
  void SetReportEntries(std::span<const ReportEntry> entries, CBasePageView* page) override;

  const ProfitLossModel& profit_loss() const;

 private:
  base::SettingsStore& store_;
};

}  // namespace yilan::pages
