#include "pages/quotes/quote_page_factory.h"

#include "pages/quotes/fen_price_table_page_view.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/trend_pages.h"
#include "pages/quotes/stock_deal_table_page_view.h"

namespace yilan::pages {

PageFactory QuotePageFactory(int32_t kind) {
  switch (kind) {
    case 114:
    case 116:
    case 117:
    case 118:
      return &CreateReportPage;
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
    case 34:
      return &CreateBigMainIndexPage;
    case 256:
      return &CreateMultiStockPage;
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
