// CBigDealTable: the minute detail table of one security, one group of rows: a row per minute
// (page 53) or per five minutes (page 54). A 0x0202 reply fills it and shows the screen of the
// last row; pushed updates carry the rows on.
#pragma once

#include "pages/framework/draw_table.h"
#include "pages/quotes/minute_rows.h"

namespace yilan::pages {

class CBigDealTable : public CDrawTable {
 public:
  explicit CBigDealTable(const host::Rect& rect = {});

  const char* ClassName() const override { return "CBigDealTable"; }

  // `name` (GBK) is the caption of the price column.
  bool SetupMinutes(std::string_view name, CBasePageView* page);
  void SetSecurity(TickSecurity security, int step) {
    rows_.SetSecurity(std::move(security), step);
  }
  const MinuteRows& rows() const { return rows_; }

  // 0x0202 fills the table; 0x0500 records of position 0 carry it on.
  void OnReply(const PageReply& reply, CBasePageView* page) override;

 protected:
  void DescribeMore(JsonWriter& out) const override;

 private:
  void ShowRow(int row, CBasePageView* page);

  MinuteRows rows_;
};

}  // namespace yilan::pages
