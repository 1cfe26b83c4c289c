// CRankingTable: the table of a ranking page, 20 rows of the report's first ten columns and the
// ranking's own column. The rows come from the ranking reply and stay aligned with its records;
// the pushed updates repaint only the cells whose text changed.
#pragma once

#include <vector>

#include "pages/framework/draw_table.h"
#include "pages/quotes/ranking_model.h"

namespace yilan::pages {

class CRankingTable : public CDrawTable {
 public:
  static constexpr int kRowsPerScreen = 20;

  explicit CRankingTable(RankingKind kind, const host::Rect& rect = {});

  const char* ClassName() const override { return "CRankingTable"; }

  // Header, cursor, group band, one group of 20 rows, display font 18, the ranking column last.
  bool SetupRanking(CBasePageView* page);

  // Ranking replies (0x0801..0x0809) and pushed updates (0x0500); others are ignored.
  void OnReply(const PageReply& reply, CBasePageView* page) override;

  const RankingModel& model() const { return model_; }
  const std::vector<ReportCellRef>& last_repainted() const { return changed_; }

 private:
  RankingModel model_;
  std::vector<ReportCellRef> changed_;
};

}  // namespace yilan::pages
