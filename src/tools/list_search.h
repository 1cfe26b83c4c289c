// The search of the user stock dialog over its sorted list of all securities: the entry whose
// first characters match the typed text, found with a coarse step of ten and a short scan back.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace yilan::tools {

struct ListSearchResult {
  int selected = -1;  // the entry to select; -1 when nothing happens
  int top = -1;       // the entry to make the top of the list; -1 to leave the scroll alone
};

// `prefixes` are the first `width` characters of every entry in list order (shorter when the
// entry is shorter). `typed` is cut to `width` characters, padded with spaces and, with
// `capitals`, has its letters a-z turned into capitals. Nothing happens for an empty text or an
// empty list.
ListSearchResult SearchSortedList(std::span<const std::u16string> prefixes, std::u16string typed,
                                  int width, bool capitals);

}  // namespace yilan::tools
