// CReportPageView: the quote report page (kind 114). One row per security of a list, 20 rows a
// screen; Page Up and Page Down turn the screen with wrap-around, Enter opens the security under
// the cursor, and the pushed updates keep the rows live.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/quotes/report_cells.h"

namespace yilan::pages {

class CReportTable;

inline constexpr int32_t kReportPageKind = 114;
inline constexpr int32_t kProfitLossPageKind = 115;

class CReportPageView : public CBasePageView {
 public:
  static constexpr int kPageSize = 20;

  // Makes the page's table; the quote report table when null.
  using TableMaker = std::unique_ptr<CReportTable> (*)(const host::Rect& rect);

  explicit CReportPageView(TableMaker make_table = nullptr);
  ~CReportPageView() override;

  const char* ClassName() const override { return "CReportPageView"; }

  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  // Snapshots (group 0x03) and pushed updates (group 0x05) that answer the latest request.
  std::span<const ReplyRule> ReplyRules() const override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  std::optional<protocol::CodeRecord> NextStock(const protocol::CodeRecord& from) override;
  std::optional<protocol::CodeRecord> PrevStock(const protocol::CodeRecord& from) override;

  // Replaces the list (kept for the page's lifetime otherwise) and shows its first screen on
  // the next RequestData.
  void SetList(std::vector<ReportEntry> list);
  const std::vector<ReportEntry>& list() const { return list_; }
  int first_row() const { return first_row_; }
  bool stepping() const { return stepping_; }
  CReportTable* table() const { return table_; }

  // The descriptor of the page Enter opens for `record`: its index overview kind, or the
  // single-security page (96) with this page's list and the trend chart.
  PageDescriptor OpenDescriptor(const protocol::CodeRecord& record) const;

 protected:
  // The list of the page's descriptor (may rewrite the descriptor's code for a block).
  virtual std::vector<ReportEntry> BuildList();

 private:
  std::optional<protocol::CodeRecord> Step(const protocol::CodeRecord& from, int direction);

  TableMaker make_table_;
  std::vector<ReportEntry> list_;
  CReportTable* table_ = nullptr;
  int first_row_ = 0;
  bool stepping_ = false;
};

// The page factory the command routing calls for the report kinds.
std::unique_ptr<CBasePageView> CreateReportPage();
// The holdings page: the report page over "浮动盈亏" with the profit-and-loss table.
std::unique_ptr<CBasePageView> CreateProfitLossPage();

}  // namespace yilan::pages
