// TickListPanel: the latest trades (time, price, volume with the side it traded on), newest at
// the bottom. Fed by the single-security analysis replies and the quote updates.
#pragma once

#include <optional>

#include "pages/framework/draw_table.h"
#include "pages/quotes/panel_values.h"

namespace yilan::pages {

class TickListPanel : public CDrawTable {
 public:
  explicit TickListPanel(const host::Rect& rect = {});
  const char* ClassName() const override { return "TickListPanel"; }
  bool SetupPanel(CBasePageView* page);
  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
  // Refills from the analysis replies 0x0401 and 0x0403; appends the updates at its
  // subscription position.
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;

  const TickTracker& ticks() const { return ticks_; }

 private:
  // `whole` repaints the whole panel, else only the cells whose text changed.
  void ShowRows(CBasePageView* page, bool whole);

  std::optional<PanelSecurity> security_;
  TickTracker ticks_;
  int stored_ = 0;  // rows whose texts are in the cells
  const protocol::CodeTable* codes_ = nullptr;
};

}  // namespace yilan::pages
