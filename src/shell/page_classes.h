// The kind-to-class table of command routing: which page class shows a page kind.
#pragma once

#include <cstdint>
#include <memory>

namespace yilan::pages {
class CBasePageView;
}

namespace yilan::shell {

using PageFactory = std::unique_ptr<pages::CBasePageView> (*)();

// The factory of the page class of `kind` (with `param` where it chooses the class), or null
// for kinds that have no class: those show nothing. The menu page (kind 1) is not created here.
PageFactory PageClassOf(int32_t kind, int32_t param);

}  // namespace yilan::shell
