#include "info/html_keywords.h"

#include <string>

namespace yilan::info {

int LookupKeyword(std::string_view word) {
  // No keyword is longer than this; a longer word cannot match, and the copy stays small.
  constexpr size_t kLongest = 8;
  if (word.empty() || word.size() > kLongest) return kTokenUnknownWord;
  char lowered[kLongest];
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    lowered[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string_view key(lowered, word.size());
  // std::string_view compares through char_traits<char>, which orders bytes as unsigned.
  int low = 0;
  int high = kKeywordCount - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int order = key.compare(kKeywords[static_cast<size_t>(mid)]);
    if (order == 0) return mid;
    if (order < 0) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return kTokenUnknownWord;
}

std::optional<std::string_view> LookupEntity(std::string_view word) {
  struct Entity {
    std::string_view name;
    std::string_view text;
  };
  static constexpr Entity kEntities[] = {
      {"&lt", "<"},   {"&gt", ">"},     {"&amp", "&"},      {"&quot", "\""},
      {"&nbsp", " "}, {"&copy", "(C)"}, {"&trade", "(TM)"},
  };
  for (const Entity& entity : kEntities) {
    if (entity.name == word) return entity.text;
  }
  return std::nullopt;
}

}  // namespace yilan::info
