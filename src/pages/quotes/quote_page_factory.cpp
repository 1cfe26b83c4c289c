/*
 * Maps a page kind, and for rankings the parameter, to a factory function; no page is created
 * here. Several kinds share one factory, and an unknown kind or ranking code gives null. The local
 * helpers give the rankings and the chooser functions with the PageFactory signature.
 */
#include "pages/quotes/quote_page_factory.h"

#include "pages/quotes/big_deal_table_page_view.h"
#include "pages/quotes/breadth_pages.h"
#include "pages/quotes/fen_price_table_page_view.h"
#include "pages/quotes/period_report_page_view.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/trend_pages.h"
#include "pages/quotes/stock_deal_table_page_view.h"
#include "pages/quotes/combined_ranking_page_view.h"
#include "pages/quotes/special_report_page_view.h"
#include "pages/quotes/stock_analysis_page_view.h"
#include "pages/quotes/stock_page_view.h"
#include "pages/quotes/tech_analysis_page_view.h"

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
      // An unknown ranking code gives null rather than a default page. The combined code picks
      // CSpecialReportPageView11 and every other known code picks CSpecialReportPageView.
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
    // Both period report kinds, 100 and 55, open the same page class.
    case kPeriodReportPageKind:
    case kIndexPeriodReportPageKind:
      return &CreatePeriodReportPage;
    case kMinuteDealPageKind:
    case kFiveMinuteDealPageKind:
      return &CreateBigDealPage;
    case 16:
    case 17:
    case 19:
    case 20:
    case 25:
    case 26:
    case 28:
    case 29:
    case 35:
      return &CreateDaPanPage;
    case 24:
    case 33:
      return &CreateBigMulIndexPage;
    case 18:
    case 27:
      return &CreateLeadPage;
    case 21:
    case 22:
    case 23:
    case 30:
    case 31:
    case 32:
      return &CreateDaPanADMPage;
    case 34:
      return &CreateBigMainIndexPage;
    case 256:
      return &CreateMultiStockPage;
    case kStockDealPageKind:
      return &CreateStockDealPage;
    case kPriceLevelPageKind:
      return &CreateFenPricePage;
    // Kind 115 is the holdings page built on the profit-and-loss table.
    case 115:
      return &CreateProfitLossPage;
    case 99:
      return &CreateTechAnalysisPage;
    case kStockAnalysisPageKind:
      return &CreateStockAnalysisPage;
    case 52:
      return &CreateBigTechAnalysisPage;
    // Any other kind has no page here and gets null.
    default:
      return nullptr;
  }
}

}  // namespace yilan::pages
