// CStockDealTable: the tick detail table of one security, two groups of rows side by side. A
// 0x0201 reply fills one row per trade and shows the screen of the last one; pushed updates
// append rows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pages/framework/draw_table.h"
#include "pages/quotes/tick_rows.h"

namespace yilan::pages {

class CBasePageView;

// The layout both tick tables share: header, top border, group separators and header band.
inline constexpr uint16_t kDealTableFlags =
    kTableHeader | kTableBorderTop | kTableGroupBand | kTableHeaderBand;

// The screen keys of the tick tables: Page Up one screen back (wrapping to the last screen),
// Page Down one on (wrapping to the first), End the last screen, Home the first. False for
// other keys.
bool ScrollDealTable(CDrawTable& table, unsigned vk, CBasePageView* page);
// Rows a screen of `table` shows: groups x rows per group.
int ScreenRows(const CDrawTable& table);
// The tick records of a 0x0201 reply, and those of position 0 of an update (the tick pages
// subscribe to their one security).
std::vector<protocol::TickRecord> ReplyTicks(std::span<const uint8_t> payload);
std::vector<protocol::TickRecord> PushedTicks(std::span<const uint8_t> payload);

class CStockDealTable : public CDrawTable {
 public:
  explicit CStockDealTable(const host::Rect& rect = {});

  const char* ClassName() const override { return "CStockDealTable"; }

  bool SetupDeals(CBasePageView* page);
  void SetSecurity(TickSecurity security) { builder_.SetSecurity(std::move(security)); }
  const TickRowBuilder& builder() const { return builder_; }

  // 0x0201 fills the table; 0x0500 records of position 0 append rows.
  void OnReply(const PageReply& reply, CBasePageView* page) override;

  void FillFromTicks(std::span<const protocol::TickRecord> ticks, CBasePageView* page);
  // Appends the records' rows; false (nothing added) when the first repeats the last volume.
  bool AppendTicks(std::span<const protocol::TickRecord> ticks, CBasePageView* page);

 protected:
  // The dump adds the volume unit and the sum of 现手 over every row, in hands.
  void DescribeMore(JsonWriter& out) const override;

 private:
  void EnsureRows(int rows);

  TickRowBuilder builder_;
};

}  // namespace yilan::pages
