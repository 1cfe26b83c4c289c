// Word tables for the simulated market's security names. Every word carries the initials of its
// syllables as read in that word, so polyphonic characters (长春, 银行, 厦门) get the right
// letters and the pinyin abbreviation of a generated name is always correct.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace yilan::station {

struct NameWord {
  std::string_view text;      // UTF-8, two Chinese characters
  std::string_view initials;  // upper-case pinyin initials, one per character
};

// Place and brand words that start a company name.
std::span<const NameWord> PrefixWords();
// Trade words that end an A share or growth-board name.
std::span<const NameWord> TradeWords();

// A name and its abbreviation joined from words; digits and Latin letters (also full-width ones)
// stand for themselves in the abbreviation, which keeps at most 4 characters.
struct GeneratedName {
  std::string utf8;
  std::string abbreviation;
};

GeneratedName JoinWords(std::initializer_list<NameWord> words);
// Literal text (ASCII or full-width letters and digits only) as a word of its own.
NameWord LiteralWord(std::string_view text);

}  // namespace yilan::station
