// ReadoutTable: the values under a chart's cursor, caption rows alternating with value rows;
// invisible until its chart shows a cursor.
#pragma once

#include <span>

#include "pages/framework/draw_table.h"

namespace yilan::host {
class Surface;
}

namespace yilan::pages {

enum class ReadoutKind { kIndexTrend = 0, kStockTrend = 1, kKLine = 2 };

class ReadoutTable : public CDrawTable {
 public:
  explicit ReadoutTable(const host::Rect& rect = {});
  const char* ClassName() const override { return "ReadoutTable"; }
  bool SetupPanel(CBasePageView* page, ReadoutKind kind);
  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
  // Formats the chart's value record into the value rows; paints at once on `surface` when
  // given, else repaints through the page.
  void Fill(std::span<const uint8_t> record, CBasePageView* page, host::Surface* surface);
  ReadoutKind kind() const { return kind_; }

 private:
  ReadoutKind kind_ = ReadoutKind::kIndexTrend;
  protocol::CodeRecord record_{};
};

}  // namespace yilan::pages
