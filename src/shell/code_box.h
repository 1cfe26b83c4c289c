// The code box: the text typed on the main frame (a security code, a pinyin abbreviation or a
// numeric hot code), the entries of its list, and what Enter makes of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/framework/page_descriptor.h"
#include "protocol/code_table.h"

namespace yilan::shell {

// One line of the code list (GBK: a number, code or abbreviation, a tab and a label).
struct CodeListEntry {
  std::string text;
  int record = -1;  // the CodeRecord it points at, -1 for the fixed and indicator entries
};

class CodeBox {
 public:
  // Characters, not bytes: a name of four Chinese characters fits.
  static constexpr size_t kMaxText = 6;

  // GBK, at most six characters.
  const std::string& text() const { return text_; }
  // The search range a longer entered text selected: 0x1F all of Shanghai, 0x2F all of
  // Shenzhen, 0 both markets.
  protocol::SecurityType market() const { return market_; }
  bool empty() const { return text_.empty(); }

  // Appends a typed character (GBK bytes of one character); false when it does not fit or is a
  // control character.
  bool Append(std::string_view gbk_char);
  // Removes the last character; false when the text is empty.
  bool Backspace();
  void Clear();
  // A text from another program: its first six characters; a seventh selects the market of
  // the search ('1' Shanghai, '2' Shenzhen, anything else both).
  void Enter(std::string_view gbk);

 private:
  std::string text_;
  protocol::SecurityType market_ = 0;
};

// The list: the fixed entries (with the growth board's when it exists), two entries per
// security of the table (code and abbreviation, each with the name), and one per value of the
// 技术指标 section (name, tab, value). Texts are GBK.
std::vector<CodeListEntry> BuildCodeList(
    const protocol::CodeTable* codes, bool growth_board,
    const std::vector<std::pair<std::string, std::string>>& indicators);

// The first entry whose text begins with `text` (letters compared without case), or -1.
int FindListEntry(const std::vector<CodeListEntry>& list, std::string_view text);

// What Enter makes of a text.
struct CodeAction {
  enum class Kind {
    kNothing,  // clears the text
    kMenu,     // GoToMenu
    kPage,     // show `page`
    kKey,      // act as the function key `key`
    kSearch,   // look the text up as a security
  };
  Kind kind = Kind::kNothing;
  pages::PageDescriptor page;
  unsigned key = 0;
};

// The one- and two-character hot codes; every other text (longer, or not a hot code) is a
// search.
CodeAction ResolveHotCode(std::string_view text);

// FindSecurity by code, then by abbreviation, then by name, within `market`; -1 when none.
int SearchSecurity(const protocol::CodeTable& codes, std::string_view text,
                   protocol::SecurityType market);

// The page a found security opens from the active page: K-line pages keep their kind for
// stocks (99) or indices (52), the intraday page keeps stocks, other pages go to the record's
// index trend or to the intraday page with the trend chart.
pages::PageDescriptor SecurityTarget(const protocol::CodeTable& codes,
                                     const protocol::CodeRecord& record,
                                     const pages::PageDescriptor& active);

}  // namespace yilan::shell
