/*
 * Sets up the index range panel: three value rows (high, low and previous close), laid out as two
 * groups of two rows in font 3. Its cells come from RangePanelCells, given the security and only
 * the lead head's high and low.
 */
#include "pages/quotes/index_range_panel.h"

#include "base/gbk_codec.h"

namespace yilan::pages {

bool IndexRangePanel::SetupPanel(CBasePageView* page) {
  auto g = [](const char* utf8) { return base::Utf8ToGbk(utf8); };
  return SetupLayout(page, {.rows = {{{g("最高"), 0x4A00, kColorByMarker},
                                      {g("最低"), 0x4A00, kColorByMarker},
                                      {g("昨收"), 0x4A00, kColorByMarker}}},
                            .font = 3,
                            .width_template = "123456",
                            .groups = 2,
                            .rows_per_group = 2});
}

std::optional<std::array<std::string, 3>> IndexRangePanel::Cells(
    const PanelSecurity& security, const protocol::LeadHead& figures) const {
  // Only the figures' high and low are passed; other lead-head fields are not used here.
  return RangePanelCells(security, figures.high, figures.low);
}

}  // namespace yilan::pages
