/*
 * Gives LeadValuePanel its layout: three rows with GBK captions in three side-by-side groups. Its
 * Cells formats only the leading value from the figures.
 */
#include "pages/quotes/lead_value_panel.h"

#include "base/gbk_codec.h"

namespace yilan::pages {

bool LeadValuePanel::SetupPanel(CBasePageView* page) {
  auto g = [](const char* utf8) { return base::Utf8ToGbk(utf8); };
  // Captions are written as UTF-8 and converted to GBK at setup; the template's seven digits size
  // the single value column.
  return SetupLayout(page, {.rows = {{{g("领先"), 0x4A00, kColorByMarker},
                                      {g("涨跌"), 0x6A00, kColorByMarker},
                                      {g("幅度"), 0x8A00, kColorByMarker}}},
                            .font = 7,
                            .width_template = "1234567",
                            .groups = 3,
                            .rows_per_group = 1});
}

std::optional<std::array<std::string, 3>> LeadValuePanel::Cells(
    const PanelSecurity& security, const protocol::LeadHead& figures) const {
  // Figures without a leading value give nullopt, so the base class keeps the old texts.
  if (!figures.value) return std::nullopt;
  return LeadPanelCells(security, *figures.value);
}

}  // namespace yilan::pages
