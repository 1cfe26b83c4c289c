/*
 * Tests HtmlTokenizer, which splits GBK-encoded HTML-like text into tokens: text words, blanks,
 * breaks, tag opens and closes, quoted values, keyword codes, paragraph marks and decoded
 * entities. Inside a tag a word is looked up as a keyword. A tag word followed by a blank turns
 * back into text carrying its '<', and the tag ends there. Given incomplete input, the tokenizer
 * holds back any token that later bytes could still change. The prefix test checks that whatever
 * is emitted early always agrees with the finished document.
 */
#include "info/html_tokenizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "info/html_keywords.h"

namespace yilan::info {
namespace {

// Pairs a token code with the text Next wrote, so a whole expected sequence compares with one
// EXPECT_EQ.
struct Token {
  int code;
  std::string text;
  bool operator==(const Token&) const = default;
};

// Lets gtest print token lists readably when a case fails.
void PrintTo(const Token& token, std::ostream* out) {
  *out << "{" << token.code << ", \"" << token.text << "\"}";
}

// Every token before the end; the end itself must repeat and carry no text.
std::vector<Token> Tokenize(std::string_view input, bool complete = true) {
  HtmlTokenizer tokenizer(input, complete);
  std::vector<Token> tokens;
  std::string text;
  // Next returns the code and fills text; the loop stops at kTokenEnd, leaving text as the end
  // token wrote it.
  for (int code = tokenizer.Next(text); code != kTokenEnd; code = tokenizer.Next(text)) {
    tokens.push_back({code, text});
    // While every token takes at least one input byte there can be no more tokens than bytes, so
    // exceeding that count means Next stopped advancing.
    if (tokens.size() > input.size()) break;  // no progress: fail instead of looping
  }
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(tokenizer.Next(text), kTokenEnd);
  return tokens;
}

// Short aliases for the fixed token codes keep the case tables narrow.
constexpr int kT = kTokenText;
constexpr int kOpen = kTokenTagOpen;
constexpr int kClose = kTokenTagClose;
constexpr int kValue = kTokenValue;
constexpr int kUnknown = kTokenUnknownWord;

// One named input and the exact token sequence expected from it.
struct Case {
  const char* name;
  std::string_view input;
  std::vector<Token> tokens;
};

TEST(HtmlTokenizer, CompleteDocuments) {
  // In "a<b c" the word b is followed by a blank, so it comes back as text "<b", the tag ends, and
  // "c" is text. In "<a+href=\"x>y\">" the '>' cuts the quoted value and closes the tag, so the
  // rest is text. An entity drops its ';' only for the known names; "&AMP" in capitals stays as
  // written. A lone p or P between blanks is a paragraph mark, but "pp" is not.
  const Case cases[] = {
      {"a tag word followed by a blank is text",
       "a<b c",
       {{kT, "a"}, {kOpen, "<"}, {kT, "<b"}, {kT, " "}, {kT, "c"}}},
      {"a tag without blanks",
       "x<b>y</b>",
       {{kT, "x"},
        {kOpen, "<"},
        {35, "b"},
        {kClose, ">"},
        {kT, "y"},
        {kOpen, "<"},
        {2, "/b"},
        {kClose, ">"}}},
      {"an image tag with a blank after the keyword shows as text",
       "<img src=\"a.bmp\">",
       {{kOpen, "<"}, {kT, "<img"}, {kT, " "}, {kT, "src=\"a.bmp\">"}}},
      {"attributes joined by signs and after a quoted value; numbers are unknown words",
       "<img+src=\"a.bmp\"width=20>",
       {{kOpen, "<"},
        {70, "img"},
        {kT, "+"},
        {95, "src"},
        {kT, "="},
        {kValue, "a.bmp"},
        {113, "width"},
        {kT, "="},
        {kUnknown, "20"},
        {kClose, ">"}}},
      {"font size with a sign",
       "<font+size=+1>",
       {{kOpen, "<"},
        {57, "font"},
        {kT, "+"},
        {93, "size"},
        {kT, "="},
        {kT, "+"},
        {kUnknown, "1"},
        {kClose, ">"}}},
      {"keywords in capitals",
       "<Table-BORDER>",
       {{kOpen, "<"}, {98, "Table"}, {kT, "-"}, {37, "BORDER"}, {kClose, ">"}}},
      {"an unknown tag word", "<blink>", {{kOpen, "<"}, {kUnknown, "blink"}, {kClose, ">"}}},
      {"a quoted value cut by '>' leaves it to close the tag",
       "<a+href=\"x>y\">",
       {{kOpen, "<"},
        {32, "a"},
        {kT, "+"},
        {68, "href"},
        {kT, "="},
        {kValue, "x"},
        {kClose, ">"},
        {kT, "y\">"}}},
      {"a blank after a quoted value stays inside the tag",
       "<a+href=\"x\" >z",
       {{kOpen, "<"},
        {32, "a"},
        {kT, "+"},
        {68, "href"},
        {kT, "="},
        {kValue, "x"},
        {kT, " "},
        {kClose, ">"},
        {kT, "z"}}},
      {"a quoted value runs to the end of a complete document",
       "<a+href=\"abc",
       {{kOpen, "<"}, {32, "a"}, {kT, "+"}, {68, "href"}, {kT, "="}, {kValue, "abc"}}},
      {"an empty quoted value",
       "<a+\"\">",
       {{kOpen, "<"}, {32, "a"}, {kT, "+"}, {kValue, ""}, {kClose, ">"}}},
      {"a tag word at the end of a complete document is a keyword",
       "<b",
       {{kOpen, "<"}, {35, "b"}}},
      {"'<' inside a tag starts a word", "<<b>", {{kOpen, "<"}, {kUnknown, "<b"}, {kClose, ">"}}},
      {"'>' and signs outside a tag are plain text", "a>b-c=d+e", {{kT, "a>b-c=d+e"}}},
      {"a newline is a break, inside a tag too",
       "one\ntwo<b\nc>",
       {{kT, "one"},
        {kTokenBreak, "\n"},
        {kT, "two"},
        {kOpen, "<"},
        {kT, "<b"},
        {kTokenBreak, "\n"},
        {kT, "c>"}}},
      {"a tab does not end a tag word",
       "<b\tc>",
       {{kOpen, "<"}, {kUnknown, "b\tc"}, {kClose, ">"}}},
      {"tabs and carriage returns stay in text", "a\tb\r\n", {{kT, "a\tb\r"}, {kTokenBreak, "\n"}}},
      {"entity with its semicolon dropped", "&amp;x", {{kT, "&"}, {kT, "x"}}},
      {"an entity before a tag", "&amp<b>", {{kT, "&"}, {kOpen, "<"}, {35, "b"}, {kClose, ">"}}},
      {"entities end at the next ampersand", "&lt&gt;&quot", {{kT, "<"}, {kT, ">"}, {kT, "\""}}},
      {"entities inside a word",
       "a&nbsp;b&copy;&trade",
       {{kT, "a"}, {kT, " "}, {kT, "b"}, {kT, "(C)"}, {kT, "(TM)"}}},
      {"other ampersand words stay as written, their semicolon too",
       "&foo;bar &AMP; &",
       {{kT, "&foo"}, {kT, ";bar"}, {kT, " "}, {kT, "&AMP"}, {kT, ";"}, {kT, " "}, {kT, "&"}}},
      {"a semicolon ends only entity words", "a;b&", {{kT, "a;b"}, {kT, "&"}}},
      {"a lone p in running text is a paragraph mark",
       "see p here pp P",
       {{kT, "see"},
        {kT, " "},
        {kTokenParagraph, "p"},
        {kT, " "},
        {kT, "here"},
        {kT, " "},
        {kT, "pp"},
        {kT, " "},
        {kTokenParagraph, "P"}}},
      {"keywords outside a tag are text", "br table", {{kT, "br"}, {kT, " "}, {kT, "table"}}},
      {"GBK text and tags",
       "\xD6\xD0\xCE\xC4<b>\xB9\xC9</b>",
       {{kT, "\xD6\xD0\xCE\xC4"},
        {kOpen, "<"},
        {35, "b"},
        {kClose, ">"},
        {kT, "\xB9\xC9"},
        {kOpen, "<"},
        {2, "/b"},
        {kClose, ">"}}},
      {"a GBK lead byte before a delimiter does not swallow it",
       "\xD6<b>\xD6",
       {{kT, "\xD6"}, {kOpen, "<"}, {35, "b"}, {kClose, ">"}, {kT, "\xD6"}}},
      {"a comment tag", "<!-->", {{kOpen, "<"}, {0, "!"}, {kT, "-"}, {kT, "-"}, {kClose, ">"}}},
      {"a NUL byte is text", std::string_view("a\0b", 3), {{kT, std::string("a\0b", 3)}}},
  };
  // Each case is read as a complete document.
  for (const Case& c : cases) {
    EXPECT_EQ(Tokenize(c.input), c.tokens) << c.name;
  }
}

TEST(HtmlTokenizer, DepthFollowsTheTag) {
  // Depth is 1 inside a tag. After '+', the word c meets a blank, so it is emitted as text "<c"
  // and depth falls to 0 from that token on, leaving " " and "d>e" as plain text.
  HtmlTokenizer tokenizer("<b+c d>e");
  std::string text;
  const int depths[] = {1, 1, 1, 0, 0, 0};  // '<', b, '+', "<c" ends the tag, ' ', "d>e"
  for (int expected : depths) {
    tokenizer.Next(text);
    EXPECT_EQ(tokenizer.depth(), expected) << text;
  }
  EXPECT_EQ(text, "d>e");
}

TEST(HtmlTokenizer, IncompleteInputHoldsBackWhatMayStillChange) {
  // With complete false, the final token is held back whenever more bytes could change it: a word
  // may grow, a tag word may meet a blank and become text, an entity may still get its ';', a
  // quote may close, or a GBK lead byte may lack its second byte. A break or '<' cannot change, so
  // it is emitted at once.
  const Case cases[] = {
      {"an unterminated quote",
       "<a+href=\"ab",
       {{kOpen, "<"}, {32, "a"}, {kT, "+"}, {68, "href"}, {kT, "="}}},
      {"half an entity", "x &am", {{kT, "x"}, {kT, " "}}},
      {"an entity whose ';' may follow", "x&amp", {{kT, "x"}}},
      {"an entity with its ';'", "&amp;", {{kT, "&"}}},
      {"a tag word that may be followed by a blank", "x<b", {{kT, "x"}, {kOpen, "<"}}},
      {"a text word that may grow", "ab cd", {{kT, "ab"}, {kT, " "}}},
      {"half a GBK character", "\xD6\xD0\xCE", {}},
      {"a whole GBK character before a blank", "\xD6\xD0 ", {{kT, "\xD6\xD0"}, {kT, " "}}},
      {"single-byte tokens at the end", "a\n<", {{kT, "a"}, {kTokenBreak, "\n"}, {kOpen, "<"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokenize(c.input, false), c.tokens) << c.name;
  }
}

// A document read in pieces: each prefix gives a prefix of the whole document's tokens, so a
// piece shown early never shows something the finished document does not.
TEST(HtmlTokenizer, EveryPrefixReadsAsAPrefixOfTheWhole) {
  // Mixes a title, tags joined by signs, quoted values, entities, a tag word followed by a blank,
  // a lone p, GBK bytes and an entity left without ';' at the very end.
  const std::string_view document =
      "<title>\xD0\xC5\xCF\xA2</title>\n<font+size=+1+color=\"#FF0000\">&amp;&lt;a<b c"
      " p <a+href=\"x y\">\xB9\xC9&nbsp;</a>\xD6<br>&copy";
  const std::vector<Token> whole = Tokenize(document);
  // Cuts at every byte offset, including the empty prefix and the whole document.
  for (size_t cut = 0; cut <= document.size(); ++cut) {
    std::vector<Token> part = Tokenize(document.substr(0, cut), false);
    // Checked first so that std::equal never reads past the end of whole.
    ASSERT_LE(part.size(), whole.size()) << cut;
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin())) << cut;
  }
  EXPECT_EQ(Tokenize(document, false).size(), whole.size() - 1);  // "&copy" waits for its ';'
}

}  // namespace
}  // namespace yilan::info
