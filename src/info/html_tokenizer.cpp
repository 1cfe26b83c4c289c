#include "info/html_tokenizer.h"

#include <array>

#include "info/html_keywords.h"

namespace yilan::info {
namespace {

bool IsTagWordFollower(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

HtmlTokenizer::HtmlTokenizer(std::string_view input, bool complete)
    : input_(input), complete_(complete) {}

int HtmlTokenizer::EndOfInput(std::string& text) {
  text.clear();
  return kTokenEnd;
}

bool HtmlTokenizer::ScanWord(size_t& end) const {
  // The bytes that end a word. The second byte of a GBK character (0x40 and above) is never one
  // of them, so characters need no stepping; and a word that runs into the end of incomplete
  // input is held back whatever its last byte, so a cut character needs no test of its own.
  // The word's first byte never ends it: white space, angle brackets, quotes and signs were
  // taken as tokens of their own before, and '&' starts an entity.
  static constexpr auto kStops = [](std::string_view delimiters) {
    std::array<bool, 256> stops{};
    for (char c : delimiters) stops[static_cast<unsigned char>(c)] = true;
    return stops;
  };
  static constexpr std::array<bool, 256> kTagStops = kStops(" \n>=+-");
  static constexpr std::array<bool, 256> kTextStops = kStops(" <\n&");
  static constexpr std::array<bool, 256> kEntityStops = kStops(" <\n&;");
  const bool in_tag = depth_ > 0;
  const std::array<bool, 256>& stops =
      in_tag ? kTagStops : (input_[cursor_] == '&' ? kEntityStops : kTextStops);
  const char* const data = input_.data();
  const size_t size = input_.size();
  size_t i = cursor_ + 1;
  while (i < size && !stops[static_cast<unsigned char>(data[i])]) ++i;
  end = i;
  // Without the byte after it, an incomplete word might still grow or change its meaning
  // (a tag word followed by a blank, an entity's ';').
  return complete_ || i < size;
}

int HtmlTokenizer::Next(std::string& text) {
  if (cursor_ >= input_.size()) return EndOfInput(text);
  const char c = input_[cursor_];
  if (c == '\n') {
    ++cursor_;
    text.assign(1, '\n');
    return kTokenBreak;
  }
  if (c == ' ') {
    ++cursor_;
    text.assign(1, ' ');
    return kTokenText;
  }
  if (c == '<' && depth_ == 0) {
    ++cursor_;
    depth_ = 1;
    text.assign(1, '<');
    return kTokenTagOpen;
  }
  if (c == '>' && depth_ > 0) {
    ++cursor_;
    --depth_;
    text.assign(1, '>');
    return kTokenTagClose;
  }
  if (depth_ > 0 && (c == '+' || c == '-' || c == '=')) {
    ++cursor_;
    text.assign(1, c);
    return kTokenText;
  }
  if (depth_ > 0 && c == '"') {
    size_t end = cursor_ + 1;
    while (end < input_.size() && input_[end] != '"' && input_[end] != '>') ++end;
    if (end == input_.size() && !complete_) return EndOfInput(text);
    text.assign(input_.substr(cursor_ + 1, end - cursor_ - 1));
    // The closing quote is consumed; a '>' that cut the value short is left to close the tag.
    cursor_ = (end < input_.size() && input_[end] == '"') ? end + 1 : end;
    return kTokenValue;
  }

  size_t end = cursor_;
  if (!ScanWord(end)) return EndOfInput(text);
  std::string_view word = input_.substr(cursor_, end - cursor_);
  if (word.empty()) return EndOfInput(text);
  cursor_ = end;

  if (depth_ > 0) {
    if (end < input_.size() && IsTagWordFollower(input_[end])) {
      // "a<b c": not a tag after all, shown as written.
      --depth_;
      text.assign(1, '<');
      text.append(word);
      return kTokenText;
    }
    text.assign(word);
    return LookupKeyword(word);
  }

  if (word.front() == '&') {
    if (std::optional<std::string_view> replaced = LookupEntity(word)) {
      if (end < input_.size() && input_[end] == ';') ++cursor_;
      text.assign(*replaced);
      return kTokenText;
    }
  }
  text.assign(word);
  // A lone "p" in running text still marks a paragraph.
  if (word.size() == 1 && (word[0] == 'p' || word[0] == 'P')) return kTokenParagraph;
  return kTokenText;
}

}  // namespace yilan::info
