// Splits the reader's 8-bit GBK documents into tokens: keywords, text, quoted values and the
// angle brackets of tags. Text stays in GBK; the dialect's traits are kept: a newline is a line
// break, and a tag word followed by white space turns the tag back into text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yilan::info {

class HtmlTokenizer {
 public:
  // `complete` is false while a document is still arriving piece by piece: a token that runs
  // into the end of such input (an unterminated quote, entity, tag word or half a character)
  // is held back and reported as the end, so a later parse of the longer text reads it whole.
  explicit HtmlTokenizer(std::string_view input, bool complete = true);

  // Reads one token, returns its code (a keyword index or one of the kToken* codes of
  // info/html_keywords.h) and stores its text in `text`. At the end every call returns
  // kTokenEnd with an empty text.
  int Next(std::string& text);

  // 1 between "<" and its ">", else 0.
  int depth() const { return depth_; }
  size_t position() const { return cursor_; }

 private:
  int EndOfInput(std::string& text);
  // The end of a word starting at `cursor_`; false when the word runs into the end of
  // incomplete input.
  bool ScanWord(size_t& end) const;

  std::string_view input_;
  bool complete_;
  size_t cursor_ = 0;
  int depth_ = 0;
};

}  // namespace yilan::info
