// The K-line chart's export: the bars it holds with the values of its three panes.
#include <string>
#include <vector>

#include "analysis/readout_columns.h"
#include "pages/framework/csv.h"
#include "pages/quotes/kline_chart.h"
#include "pages/quotes/tech_analysis_page_view.h"

namespace yilan::pages {

void KLineChart::Export(std::vector<std::vector<std::string>>& rows) const {
  const std::vector<analysis::KLineRecord>& records = series_.records();
  if (records.empty()) return;
  struct PaneColumns {
    const analysis::CTechAnalysisObj* indicator;
    analysis::ValueScale scale;
    std::vector<analysis::ReadoutColumn> columns;
  };
  std::vector<PaneColumns> panes;
  std::vector<std::string>& captions = rows.emplace_back();
  for (const char* caption : {"日期", "开盘", "最高", "最低", "收盘", "成交量", "成交额"}) {
    captions.push_back(caption);
  }
  for (const auto& pane : panes_) {
    const analysis::CTechAnalysisObj* indicator = pane->indicator();
    if (indicator == nullptr) continue;
    // The scale the pane's readout uses, hundredths included.
    PaneColumns& p = panes.emplace_back(PaneColumns{indicator,
                                                    {pane->price_divisor(), pane->decimals()},
                                                    analysis::ReadoutColumns(*indicator)});
    for (const analysis::ReadoutColumn& c : p.columns) captions.push_back(c.title);
  }
  for (size_t t = 0; t < records.size(); ++t) {
    const analysis::KLineRecord& r = records[t];
    std::vector<std::string>& cells = rows.emplace_back();
    for (int32_t v : {r.date, r.open, r.high, r.low, r.close, r.volume, r.amount}) {
      cells.push_back(std::to_string(v));
    }
    for (const PaneColumns& p : panes) {
      for (const analysis::ReadoutColumn& c : p.columns) {
        cells.push_back(analysis::FormatReadoutValue(
            p.indicator->ReadoutValue(c.line, static_cast<int>(t)), p.scale));
      }
    }
  }
}

// The quote panels beside the chart are left out: the export is one table of bars.
std::string CTechAnalisysPageView::ExportCsv() const {
  std::vector<std::vector<std::string>> rows;
  if (chart_ != nullptr) chart_->Export(rows);
  return rows.empty() ? std::string() : ToCsv(rows);
}

}  // namespace yilan::pages
