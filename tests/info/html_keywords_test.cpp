/*
 * Checks the keyword table and its lookups. The table must be in strict ascending byte order for
 * every entry to be found, and LookupKeyword must ignore ASCII letter case. Fixed codes that the
 * parser relies on must not change. Words that are not keywords must give kTokenUnknownWord, and
 * LookupEntity must match only its exact lower-case words.
 */
#include "info/html_keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace yilan::info {
namespace {

TEST(HtmlKeywords, TableIsInStrictByteOrderSoEveryEntryIsFound) {
  for (int i = 1; i < kKeywordCount; ++i) {
    EXPECT_LT(kKeywords[i - 1], kKeywords[i]) << i;
  }
  for (int i = 0; i < kKeywordCount; ++i) {
    std::string word(kKeywords[i]);
    EXPECT_EQ(LookupKeyword(word), i) << word;
    // Only ASCII letters are upper-cased, so the second lookup shows that matching ignores case.
    for (char& c : word) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    EXPECT_EQ(LookupKeyword(word), i) << word;
  }
}

TEST(HtmlKeywords, CodesTheParserDependsOn) {
  struct Case {
    std::string_view word;
    int code;
  };
  // "br" and "BR" must give the same code, so kTokenBreak is 39.
  const Case cases[] = {
      {"!", 0},       {"/a", 1},        {"/var", 31},     {"a", 32},       {"br", kTokenBreak},
      {"BR", 39},     {"center", 41},   {"checkbox", 42}, {"colspan", 49}, {"colspec", 50},
      {"h1", 59},     {"h6", 64},       {"hidden", 66},   {"Img", 70},     {"multiple", 77},
      {"p", 81},      {"password", 82}, {"radio", 84},    {"range", 85},   {"reset", 87},
      {"select", 92}, {"submit", 97},   {"table", 98},    {"text", 100},   {"textarea", 101},
      {"width", 113},
  };
  for (const Case& c : cases) EXPECT_EQ(LookupKeyword(c.word), c.code) << c.word;
}

TEST(HtmlKeywords, WordsThatAreNotKeywordsMiss) {
  // Prefixes and extensions of keywords, digits, non-ASCII bytes and a word with an embedded NUL
  // must all miss; "b\0" must not match "b".
  const std::string_view misses[] = {
      "",
      "/",
      "//a",
      "aa",
      "brr",
      "zz",
      "0",
      "20",
      "/h7",
      "textareas",
      "checkbox1",
      "\xFF",
      "\xB1\xED",  // a GBK character
      std::string_view("b\0", 2),
  };
  for (std::string_view word : misses) {
    EXPECT_EQ(LookupKeyword(word), kTokenUnknownWord) << word;
  }
}

TEST(HtmlKeywords, EntitiesReplaceOnlyTheirExactWord) {
  struct Case {
    std::string_view word;
    std::optional<std::string_view> text;
  };
  // Only these exact lower-case words are replaced: a trailing semicolon, upper case or extra
  // letters make a miss, and "&reg" is not in the table.
  const Case cases[] = {
      {"&lt", "<"},
      {"&gt", ">"},
      {"&amp", "&"},
      {"&quot", "\""},
      {"&nbsp", " "},
      {"&copy", "(C)"},
      {"&trade", "(TM)"},
      {"&AMP", std::nullopt},
      {"&amp;", std::nullopt},
      {"&ampx", std::nullopt},
      {"&", std::nullopt},
      {"lt", std::nullopt},
      {"&reg", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LookupEntity(c.word), c.text) << c.word;
}

}  // namespace
}  // namespace yilan::info
