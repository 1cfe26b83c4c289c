// CFenPriceTable: the price-level table of one security, four groups of rows side by side: the
// day's volume per price, highest price first. It hands every tick record it takes in to its
// price-volume chart, which sits over the right part of the table, hidden at first.
#pragma once

#include <span>

#include "pages/framework/draw_table.h"
#include "pages/quotes/price_volume_model.h"
#include "pages/quotes/tick_rows.h"

namespace yilan::pages {

class CDrawPriceVolume;

class CFenPriceTable : public CDrawTable {
 public:
  static constexpr int kColumns = 2;
  static constexpr int kGroups = 4;

  explicit CFenPriceTable(const host::Rect& rect = {});

  const char* ClassName() const override { return "CFenPriceTable"; }

  bool SetupLevels(CBasePageView* page);
  void SetSecurity(TickSecurity security) { security_ = std::move(security); }
  // The chart the table feeds; the page owns it in its display list.
  void set_chart(CDrawPriceVolume* chart) { chart_ = chart; }
  CDrawPriceVolume* chart() const { return chart_; }
  // The chart's place: from 3/5 of the table's width to its right, from y = 40 to its bottom.
  host::Rect ChartRect() const;

  void OnReply(const PageReply& reply, CBasePageView* page) override;
  // Shows or hides the chart (the table has no cursor, so no cell is named).
  void OnDoubleClick(int handle, CBasePageView* page) override;

  void TakeTicks(TickIntake intake, std::span<const protocol::TickRecord> ticks,
                 CBasePageView* page);
  const PriceLevelList& levels() const { return levels_; }

 protected:
  // The dump adds the volume unit and the sum of 分手 over every row, in hands.
  void DescribeMore(JsonWriter& out) const override;

 private:
  void RebuildRows(CBasePageView* page);

  TickSecurity security_;
  PriceLevelList levels_;
  CDrawPriceVolume* chart_ = nullptr;
};

}  // namespace yilan::pages
