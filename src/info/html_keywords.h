// The reader's keyword and entity tables. Keywords are matched as lower-case 8-bit text; a
// keyword's index in the table is its token code.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace yilan::info {

inline constexpr int kKeywordCount = 114;

// Token codes beyond the keywords.
inline constexpr int kTokenUnknownWord = -1;  // a word inside a tag that is not a keyword
inline constexpr int kTokenBreak = 39;        // "br", also returned for a newline
inline constexpr int kTokenParagraph = 81;    // "p"
inline constexpr int kTokenText = 114;
inline constexpr int kTokenValue = 115;  // a quoted value inside a tag, without the quotes
inline constexpr int kTokenEnd = 116;
inline constexpr int kTokenTagOpen = 117;
inline constexpr int kTokenTagClose = 118;

// In byte order: the binary search depends on it.
inline constexpr std::array<std::string_view, kKeywordCount> kKeywords = {
    "!",       "/a",      "/b",       "/big",    "/caption", "/center",  "/cite",    "/code",
    "/dl",     "/em",     "/font",    "/form",   "/h1",      "/h2",      "/h3",      "/h4",
    "/h5",     "/h6",     "/i",       "/kbd",    "/menu",    "/ol",      "/samp",    "/select",
    "/small",  "/strong", "/table",   "/title",  "/tt",      "/u",       "/ul",      "/var",
    "a",       "action",  "align",    "b",       "big",      "border",   "bottom",   "br",
    "caption", "center",  "checkbox", "checked", "cite",     "clear",    "code",     "color",
    "cols",    "colspan", "colspec",  "dd",      "dl",       "dt",       "em",       "en",
    "fig",     "font",    "form",     "h1",      "h2",       "h3",       "h4",       "h5",
    "h6",      "height",  "hidden",   "hr",      "href",     "i",        "img",      "input",
    "kbd",     "left",    "li",       "menu",    "middle",   "multiple", "name",     "ol",
    "option",  "p",       "password", "pixels",  "radio",    "range",    "relative", "reset",
    "right",   "rows",    "rowspan",  "samp",    "select",   "size",     "small",    "src",
    "strong",  "submit",  "table",    "td",      "text",     "textarea", "th",       "title",
    "top",     "tr",      "tt",       "u",       "ul",       "units",    "valign",   "value",
    "var",     "width",
};

// The code of a keyword written in lower case, for case labels; a word that is not in the
// table does not compile.
consteval int KeywordCode(std::string_view keyword) {
  for (int i = 0; i < kKeywordCount; ++i) {
    if (kKeywords[static_cast<size_t>(i)] == keyword) return i;
  }
  throw "not a keyword";
}

// The keyword's code for `word` with its letters A..Z lowered, or kTokenUnknownWord.
int LookupKeyword(std::string_view word);

// The replacement of an entity word such as "&amp" (without its ';'); none for any other word,
// which stays as written.
std::optional<std::string_view> LookupEntity(std::string_view word);

}  // namespace yilan::info
