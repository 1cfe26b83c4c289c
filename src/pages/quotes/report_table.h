// CReportTable: the quote report table, one row per security of the screen. It keeps the cell
// texts in a ReportModel and copies into the drawn cells, and repaints, only what a reply
// changed.
#pragma once

#include <span>
#include <vector>

#include "pages/framework/draw_table.h"
#include "pages/quotes/report_model.h"

namespace yilan::pages {

class CReportTable : public CDrawTable {
 public:
  static constexpr int kRowsPerScreen = 20;

  explicit CReportTable(const host::Rect& rect = {});

  const char* ClassName() const override { return "CReportTable"; }

  // The report layout: header, cursor, group band, one group of 20 rows, display font 18.
  bool SetupReport(CBasePageView* page);
  // The securities of the screen: names at once, every quote cell " －".
  void SetReportEntries(std::span<const ReportEntry> entries, CBasePageView* page);

  // Takes a snapshot (0x0300) or update (0x0500) reply; others are ignored.
  void OnReply(const PageReply& reply, CBasePageView* page) override;

  const ReportModel& model() const { return model_; }
  // The cells the last reply repainted.
  const std::vector<ReportCellRef>& last_repainted() const { return changed_; }

 private:
  ReportModel model_;
  std::vector<ReportCellRef> changed_;
};

}  // namespace yilan::pages
