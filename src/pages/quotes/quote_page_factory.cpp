#include "pages/quotes/quote_page_factory.h"

#include "pages/quotes/big_deal_table_page_view.h"
#include "pages/quotes/fen_price_table_page_view.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/stock_deal_table_page_view.h"

namespace yilan::pages {

PageFactory QuotePageFactory(int32_t kind) {
  switch (kind) {
    case 114:
    case 116:
    case 117:
    case 118:
      return &CreateReportPage;
    case kMinuteDealPageKind:
    case kFiveMinuteDealPageKind:
      return &CreateBigDealPage;
    case kStockDealPageKind:
      return &CreateStockDealPage;
    case kPriceLevelPageKind:
      return &CreateFenPricePage;
    default:
      // 115, the profit-and-loss report, has a table of its own.
      return nullptr;
  }
}

}  // namespace yilan::pages
