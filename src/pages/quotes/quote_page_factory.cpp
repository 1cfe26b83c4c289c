#include "pages/quotes/quote_page_factory.h"

#include "pages/quotes/combined_ranking_page_view.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/special_report_page_view.h"
#include "pages/quotes/stock_page_view.h"

namespace yilan::pages {

namespace {

std::unique_ptr<CBasePageView> CreateSingleRankingPage() {
  return std::make_unique<CSpecialReportPageView>();
}

std::unique_ptr<CBasePageView> CreateCombinedRankingPage() {
  return std::make_unique<CSpecialReportPageView11>();
}

std::unique_ptr<CBasePageView> CreateChooserPage() {
  return std::make_unique<CStockPageView>();
}

}  // namespace

PageFactory QuotePageFactory(int32_t kind, int32_t param) {
  switch (kind) {
    case kRankingPageKind: {
      // The ranking code alone chooses: an in-place switch keeps the list bits above it.
      const std::optional<RankingKind> ranking = RankingKindOf(param & 0xFF);
      if (!ranking) return nullptr;
      return *ranking == RankingKind::kCombined ? &CreateCombinedRankingPage
                                                : &CreateSingleRankingPage;
    }
    case kChooserPageKind:
      return &CreateChooserPage;
    case 114:
    case 116:
    case 117:
    case 118:
      return &CreateReportPage;
    default:
      // 115, the profit-and-loss report, has a table of its own.
      return nullptr;
  }
}

}  // namespace yilan::pages
