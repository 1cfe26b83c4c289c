/*
 * Finds the entry to select for typed text by comparing fixed-width prefixes. It jumps ahead in
 * steps of ten, then walks back over at most ten entries.
 */
#include "tools/list_search.h"

#include <algorithm>

namespace yilan::tools {

ListSearchResult SearchSortedList(std::span<const std::u16string> prefixes, std::u16string typed,
                                  int width, bool capitals) {
  const int count = static_cast<int>(prefixes.size());
  if (count == 0 || width <= 0 || typed.empty()) return {};
  if (static_cast<int>(typed.size()) > width) typed.resize(width);
  typed.resize(width, u' ');
  if (capitals) {
    for (char16_t& c : typed) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
  }
  // Compares by 16-bit character codes over the first `width` characters only.
  auto prefix = [&](int i) {
    const std::u16string& p = prefixes[i];
    return std::u16string_view(p).substr(0, std::min<size_t>(p.size(), width));
  };
  const std::u16string_view t = typed;
  // Text at or before the first entry selects entry 0 without scrolling.
  if (t <= prefix(0)) return {0, -1};

  int j = count - 1;
  // j becomes the first multiple of ten whose prefix is not below the text; when there is none, j
  // stays at the last entry.
  for (int c = 0; c < count; c += 10) {
    if (prefix(c) >= t) {
      j = c;
      break;
    }
  }
  int k = j - 10;
  // An exact prefix match is selected. Otherwise the entry after the first smaller prefix is
  // chosen; e.g. with j = 20 and prefix(17) < t, k = 18.
  for (int i = 0; i <= 10 && j - i >= 0; ++i) {
    const std::u16string_view p = prefix(j - i);
    if (p == t) return {j - i, j - i};
    if (p < t) {
      k = j - i + 1;
      break;
    }
  }
  k = std::clamp(k, 0, count - 1);
  return {k, k};
}

}  // namespace yilan::tools
