// How command routing creates the quote pages: one factory per page kind.
#pragma once

#include <cstdint>
#include <memory>

namespace yilan::pages {

class CBasePageView;

using PageFactory = std::unique_ptr<CBasePageView> (*)();

// The factory of a quote page kind (114, 116, 117 and 118: the quote report; 272 the rankings,
// chosen by the ranking code in the low byte of `param`; 288 the list chooser; 53 and 54: the
// minute detail; 97: the tick detail; 98: the price levels), or null when this library has no
// page for the kind.
PageFactory QuotePageFactory(int32_t kind, int32_t param = 0);

}  // namespace yilan::pages
