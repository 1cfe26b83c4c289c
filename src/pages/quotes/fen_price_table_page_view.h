// CFenPriceTablePageView: the price-level page (kind 98), "<name> 分价表". A table of the day's
// volume per price and, over its right part, the price-volume chart that a double click on the
// table shows or hides.
#pragma once

#include <memory>

#include "pages/framework/base_page_view.h"

namespace yilan::pages {

class CFenPriceTable;
class CDrawPriceVolume;

inline constexpr int32_t kPriceLevelPageKind = 98;

class CFenPriceTablePageView : public CBasePageView {
 public:
  CFenPriceTablePageView();
  ~CFenPriceTablePageView() override;

  const char* ClassName() const override { return "CFenPriceTablePageView"; }

  void InitialUpdate() override;
  bool LayoutPage() override;
  // Always asks the station: a kept copy of an earlier reply would carry an old sequence.
  void RequestData() override;
  std::span<const ReplyRule> ReplyRules() const override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;

  CFenPriceTable* table() const { return table_; }
  CDrawPriceVolume* chart() const { return chart_; }

 private:
  CFenPriceTable* table_ = nullptr;
  CDrawPriceVolume* chart_ = nullptr;
};

std::unique_ptr<CBasePageView> CreateFenPricePage();

}  // namespace yilan::pages
