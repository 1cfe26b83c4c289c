/*
 * Builds the holdings table on top of the report table. The constructor hands the base a
 * ProfitLossModel made with fee rules read from the settings store, and keeps that store for
 * reading holdings. SetReportEntries reads one holding per entry under ProfitLossModel::KeyOf and
 * gives them to the model before passing the entries to the base, so the holdings line up with the
 * entries row by row.
 */
#include "pages/quotes/profit_loss_table.h"

#include "base/settings_store.h"
#include "pages/framework/page_frame.h"

namespace yilan::pages {

namespace {

// Sized by kHoldingColumnCount, with one definition for each ProfitLossColumn in enum order.
constexpr CReportTable::ColumnDef kColumns[kHoldingColumnCount] = {
    {"\xC3\xFB\xB3\xC6", 0x8300, 1, 9},                       // 名称
    {"\xB3\xC9\xBD\xBB", 0x4609, 2, kColorByMarker},          // 成交
    {"\xD7\xDC\xCA\xD6", 0x0609, 2, 1},                       // 总手
    {"\xCF\xD6\xCA\xD6", 0x0608, 2, 2},                       // 现手
    {"\xC2\xF2\xC8\xEB\xBC\xDB", 0x4609, 2, kColorByMarker},  // 买入价
    {"\xC2\xF2\xC8\xEB\xC1\xBF", 0x0608, 2, 1},               // 买入量
    {"\xC2\xF2\xC8\xEB\xBD\xF0\xB6\xEE", 0x060A, 2, 4},       // 买入金额
    {"\xCA\xD0\xD6\xB5", 0x060A, 2, 4},                       // 市值
    {"\xB2\xBB\xBF\xF7\xBC\xDB", 0x4609, 2, kColorByMarker},  // 不亏价
    {"\xD3\xAF\xBF\xF7", 0x860A, 2, kColorByMarker},          // 盈亏
    {"\xD3\xAF\xBF\xF7\xB1\xC8", 0x8609, 2, kColorByMarker},  // 盈亏比
};

}  // namespace

CProfitLossTable::CProfitLossTable(const host::Rect& rect, base::SettingsStore* store)
    : CReportTable(rect, std::make_unique<ProfitLossModel>(
                             tools::LoadFeeRules(store ? *store : base::Settings()))),
      store_(store ? *store : base::Settings()) {}

const ProfitLossModel& CProfitLossTable::profit_loss() const {
  // Relies on the model being the ProfitLossModel passed to the base in the constructor.
  return static_cast<const ProfitLossModel&>(model());
}

bool CProfitLossTable::SetupReport(CBasePageView* page) {
  return SetupColumns(page, kColumns);
}

void CProfitLossTable::SetReportEntries(std::span<const ReportEntry> entries, CBasePageView* page) {
  std::vector<tools::Holding> holdings;
  holdings.reserve(entries.size());
  for (const ReportEntry& e : entries)
    holdings.push_back(tools::ReadHolding(store_, ProfitLossModel::KeyOf(e)));
  static_cast<ProfitLossModel&>(mutable_model()).SetHoldings(std::move(holdings));
  CReportTable::SetReportEntries(entries, page);
}

}  // namespace yilan::pages
