/*
 * Tests HtmlStyleState, which keeps a current style (font height, flag bits and colour) plus a
 * stack of saved styles. Keyword tokens from LookupKeyword push or pop that stack, while size,
 * colour, heading and link calls change the current style and Reset drops what was saved. Each
 * case starts a fresh state on one default colour and compares current() with an expected triple.
 * A last test checks that the decimal scan used for attribute numbers saturates.
 */
#include "info/html_style.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

#include "info/html_keywords.h"

namespace yilan::info {

// This sits in yilan::info rather than the unnamed namespace so that argument-dependent lookup
// finds it beside HtmlStyle, letting gtest print failing styles; std::dec afterwards keeps later
// output decimal.
void PrintTo(const HtmlStyle& style, std::ostream* out) {
  *out << "{height " << style.height << ", flags " << style.flags << ", color 0x" << std::hex
       << style.color << std::dec << "}";
}

namespace {

constexpr HtmlColor kDefault = HtmlRgb(0xC0, 0xC0, 0x20);

// ASSERT_TRUE only leaves this helper on failure, so a refused keyword still fails the test while
// the case's final comparison runs.
void Keywords(HtmlStyleState& state, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    ASSERT_TRUE(state.ApplyKeyword(LookupKeyword(word))) << word;
  }
}

TEST(HtmlStyleState, KeywordsPushChangeAndPop) {
  struct Case {
    const char* name;
    std::function<void(HtmlStyleState&)> steps;
    HtmlStyle style;
  };
  // Every expected style is measured from height 17 with flag 1 and the default colour, the style
  // a pop past an empty stack falls back to.
  const Case cases[] = {
      {"bold", [](auto& s) { Keywords(s, {"b"}); }, {17, 1 | 2, kDefault}},
      {"strong is bold", [](auto& s) { Keywords(s, {"STRONG"}); }, {17, 1 | 2, kDefault}},
      {"flags add up",
       [](auto& s) {
         Keywords(s, {"b", "cite", "u"});
       },
       {17, 15, kDefault}},
      {"em, var and i are italic",
       [](auto& s) {
         Keywords(s, {"em", "/em", "var", "i"});
       },
       {17, 1 | 4, kDefault}},
      {"a closing keyword pops whatever was pushed last",
       [](auto& s) {
         Keywords(s, {"b", "i", "/b"});
       },
       {17, 1 | 2, kDefault}},
      {"popped past empty falls back to the default",
       [](auto& s) {
         // The second /big and the /i pop an already empty stack; ApplyKeyword still accepts them
         // and the default style stays.
         Keywords(s, {"big", "/big", "/big", "/i"});
       },
       {17, 1, kDefault}},
      {"big adds a quarter",
       [](auto& s) {
         // Each big grows the height by a truncated quarter: 17 + 4 = 21, then 21 + 5 = 26.
         Keywords(s, {"big", "big"});
       },
       {26, 1, kDefault}},
      {"nested big stops at the largest height",
       [](auto& s) {
         // However many bigs are nested, growth is clamped at kHtmlMaxFontHeight.
         for (int i = 0; i < 200; ++i) Keywords(s, {"big"});
       },
       {kHtmlMaxFontHeight, 1, kDefault}},
      {"the small family takes a quarter",
       [](auto& s) {
         // Each of these keywords takes a truncated quarter off the height.
         Keywords(s, {"code", "kbd", "samp", "small", "tt"});
       },
       {5, 1, kDefault}},  // 17 13 10 8 6 5
      {"font size +1 at height 17 finds index 0 first",
       [](auto& s) { s.SetFontSize('+', 1); },
       {7, 1, kDefault}},
      {"absolute font size", [](auto& s) { s.SetFontSize(0, 3); }, {12, 1, kDefault}},
      {"absolute size above 7 is cut", [](auto& s) { s.SetFontSize(0, 9); }, {40, 1, kDefault}},
      {"relative size below 0 is cut", [](auto& s) { s.SetFontSize('-', 1); }, {17, 1, kDefault}},
      {"a height outside the table counts as index 8",
       [](auto& s) {
         // Big makes the height 21, which is not in the size table, so the relative step starts
         // from index 8; 8 - 1 = 7, and index 7 is 40, as the absolute size 9 cut to 7 also shows.
         Keywords(s, {"big"});
         s.SetFontSize('-', 1);
       },
       {40, 1, kDefault}},
      {"a saturated size",
       [](auto& s) {
         s.SetFontSize(0, 2);
         // Subtracting INT32_MAX from index 2 must clamp at zero rather than wrap, giving the same
         // 17 as the case cut below zero.
         s.SetFontSize('-', std::numeric_limits<int32_t>::max());
       },
       {17, 1, kDefault}},
      {"h1", [](auto& s) { s.BeginHeading(1); }, {25, 1 | 2, kDefault}},
      {"h3", [](auto& s) { s.BeginHeading(3); }, {14, 1 | 2, kDefault}},
      {"h6", [](auto& s) { s.BeginHeading(6); }, {7, 1 | 2, kDefault}},
      {"a link is blue and underlined",
       [](auto& s) { s.BeginLink(); },
       {17, 1 | 8, HtmlRgb(0, 0, 255)}},
      {"a colour", [](auto& s) { s.SetFontColor("#FF8001"); }, {17, 1, HtmlRgb(255, 128, 1)}},
      {"lower-case digits",
       [](auto& s) { s.SetFontColor("#00ff00"); },
       {17, 1, HtmlRgb(0, 255, 0)}},
      {"no number sign counts as black, so the default",
       [](auto& s) {
         s.SetFontColor("#102030");
         // Without a leading '#' the value reads as black, and black selects the default colour,
         // replacing the earlier one.
         s.SetFontColor("FF0000");
       },
       {17, 1, kDefault}},
      {"black is the default", [](auto& s) { s.SetFontColor("#000000"); }, {17, 1, kDefault}},
      {"a short value is read from the left",
       [](auto& s) { s.SetFontColor("#F"); },
       {17, 1, HtmlRgb(0xF0, 0, 0)}},
      {"a broken value stops at the first non-digit",
       [](auto& s) { s.SetFontColor("#12G456"); },
       {17, 1, HtmlRgb(0x12, 0, 0)}},
      {"a font tag's pop restores size and colour",
       [](auto& s) {
         Keywords(s, {"b"});
         // Push saves the bold style, so the /font pop discards the size and colour set afterwards
         // but keeps bold.
         s.Push();
         s.SetFontSize(0, 7);
         s.SetFontColor("#010203");
         Keywords(s, {"/font"});
       },
       {17, 1 | 2, kDefault}},
      {"reset forgets the saved styles",
       [](auto& s) {
         s.BeginLink();
         Keywords(s, {"b"});
         // Reset empties the saved styles, so the /b below pops past an empty stack and the
         // default replaces both the link style and height 6.
         s.Reset();
         s.SetFontSize(0, 6);
         Keywords(s, {"/b"});
       },
       {17, 1, kDefault}},
  };
  for (const Case& c : cases) {
    // A fresh state per case keeps the cases independent.
    HtmlStyleState state(kDefault);
    c.steps(state);
    EXPECT_EQ(state.current(), c.style) << c.name;
  }
}

TEST(HtmlStyleState, OnlyStyleKeywordsAreApplied) {
  HtmlStyleState state(kDefault);
  // These tag words, closing words other than style ones, text and unknown words are all refused,
  // and none of them changes the style.
  for (std::string_view word : {"a", "font", "h1", "/h1", "br", "p", "table", "/a", "color"}) {
    EXPECT_FALSE(state.ApplyKeyword(LookupKeyword(word))) << word;
  }
  EXPECT_FALSE(state.ApplyKeyword(kTokenText));
  EXPECT_FALSE(state.ApplyKeyword(kTokenUnknownWord));
  EXPECT_EQ(state.current(), state.Default());
}

TEST(HtmlNumbers, DecimalScanSaturates) {
  struct Case {
    std::string_view token;
    int32_t value;
  };
  // Only leading decimal digits are read: a trailing '%' is ignored, no digits or a leading '-'
  // give 0, and values past INT32_MAX saturate there instead of wrapping.
  const Case cases[] = {
      {"20", 20},
      {"007", 7},
      {"50%", 50},
      {"", 0},
      {"abc", 0},
      {"-5", 0},
      {"2147483647", std::numeric_limits<int32_t>::max()},
      {"2147483648", std::numeric_limits<int32_t>::max()},
      {"99999999999999999999", std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanHtmlNumber(c.token), c.value) << c.token;
}

}  // namespace
}  // namespace yilan::info
