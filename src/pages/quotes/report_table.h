// CReportTable: the quote report table, one row per security of the screen. It keeps the cell
// texts in a ReportModel and copies into the drawn cells, and repaints, only what a reply
// changed.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "pages/framework/draw_table.h"
#include "pages/quotes/report_model.h"

namespace yilan::pages {

class CReportTable : public CDrawTable {
 public:
  static constexpr int kRowsPerScreen = 20;

  struct ColumnDef {
    const char* caption;  // GB2312
    uint16_t flags;
    uint16_t format;  // 1 centred, 2 right-aligned
    int color;        // display colour number, or kColorByMarker
  };

  // `model` formats the cells; the quote report's own when null.
  explicit CReportTable(const host::Rect& rect = {}, std::unique_ptr<ReportModel> model = nullptr);
  ~CReportTable() override;

  const char* ClassName() const override { return "CReportTable"; }

  // The report layout: header, cursor, group band, one group of 20 rows, display font 18.
  virtual bool SetupReport(CBasePageView* page);
  // The securities of the screen: names at once, every quote cell " －".
  virtual void SetReportEntries(std::span<const ReportEntry> entries, CBasePageView* page);

  // Takes a snapshot (0x0300) or update (0x0500) reply; others are ignored.
  void OnReply(const PageReply& reply, CBasePageView* page) override;

  const ReportModel& model() const { return *model_; }
  // The cells the last reply repainted.
  const std::vector<ReportCellRef>& last_repainted() const { return changed_; }

 protected:
  // The report frame with these columns.
  bool SetupColumns(CBasePageView* page, std::span<const ColumnDef> columns);
  ReportModel& mutable_model() { return *model_; }

 private:
  std::unique_ptr<ReportModel> model_;
  std::vector<ReportCellRef> changed_;
};

}  // namespace yilan::pages
