#include "shell/page_classes.h"

#include "pages/framework/base_page_view.h"
#include "pages/info/html_viewer.h"
#include "pages/quotes/quote_page_factory.h"

namespace yilan::shell {

PageFactory PageClassOf(int32_t kind, int32_t param) {
  // Quote reports and the other quote pages as that library provides them; kinds whose pages
  // do not exist yet answer null.
  if (kind == pages::kHtmlViewerKind) return &pages::CreateHtmlViewer;
  return pages::QuotePageFactory(kind, param);
}

}  // namespace yilan::shell
