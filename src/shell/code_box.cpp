/*
 * Holds the code box's GBK text and the rules that turn it into an action. CodeBox keeps at most
 * six characters, counted with CharWidth's lead-byte rule rather than in bytes. It remembers a
 * market only between Enter and the next edit. BuildCodeList lays out entries in a fixed order
 * that FindListEntry relies on, since it returns the first prefix match. ResolveHotCode maps one-
 * and two-digit texts to pages, the menu or function keys and leaves everything else to
 * SearchSecurity; SecurityTarget then picks the page for the record found, from the active page.
 */
#include "shell/code_box.h"

#include <array>

#include "base/gbk_codec.h"
#include "host/virtual_keys.h"
#include "protocol/index_kind.h"
#include "shell/page_routing.h"

namespace yilan::shell {

namespace {

std::string Gbk(std::string_view utf8) {
  return base::Utf8ToGbk(utf8);
}

// Only ASCII letters change, so GBK bytes, all from 0x80 on, compare unchanged.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Indexed by a hot-code digit minus one. "1" to "7" use entries 0 to 6, and the codes 61..67 and
// 81..87 reuse the same order, so "3", "63" and "83" share one entry.
constexpr std::array<protocol::SecurityType, 7> kCategoryBytes = {0x11, 0x12, 0x21, 0x22,
                                                                  0x13, 0x23, 0x24};

// Only kind, param and code.type are set; every other field keeps the descriptor's default.
pages::PageDescriptor Page(int32_t kind, int32_t param, protocol::SecurityType type = 0) {
  pages::PageDescriptor d;
  d.kind = kind;
  d.param = param;
  d.code.type = type;
  return d;
}

// Bytes of the GBK character starting at `i` (a lead byte from 0x81 on starts a pair).
size_t CharWidth(std::string_view gbk, size_t i) {
  // A lead byte in the last position counts as one byte, so a cut-off pair is never read past the
  // end.
  return static_cast<unsigned char>(gbk[i]) >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
}

size_t CharCount(std::string_view gbk) {
  size_t n = 0;
  for (size_t i = 0; i < gbk.size(); i += CharWidth(gbk, i)) ++n;
  return n;
}

// The bytes of the first `count` characters.
size_t PrefixBytes(std::string_view gbk, size_t count) {
  size_t i = 0;
  // For six double-byte characters followed by "1", a count of 6 gives 12, the offset of the '1'.
  for (size_t n = 0; n < count && i < gbk.size(); ++n) i += CharWidth(gbk, i);
  return i;
}

}  // namespace

bool CodeBox::Append(std::string_view gbk_char) {
  // Rejects empty input and any control byte, DEL included.
  if (gbk_char.empty() || static_cast<unsigned char>(gbk_char[0]) < 0x20 || gbk_char[0] == 0x7F) {
    return false;
  }
  // Counted in characters: six double-byte characters (12 bytes) fit, and a seventh character of
  // any width does not.
  if (CharCount(text_) + CharCount(gbk_char) > kMaxText) return false;
  text_ += gbk_char;
  // Any edit drops the market chosen by Enter, which belongs only to the text it came with.
  market_ = 0;
  return true;
}

bool CodeBox::Backspace() {
  if (text_.empty()) return false;
  // A GBK double-byte character goes as a whole.
  size_t cut = text_.size() - 1;
  size_t i = 0;
  // Walks forward from the start to find where the last character begins, because a trail byte can
  // itself be 0x81 or above and cannot be told from a lead byte when walking backwards. For "A"
  // followed by one double-byte character (3 bytes), the walk stops at offset 1 and leaves "A".
  while (i < text_.size()) {
    const size_t width = static_cast<unsigned char>(text_[i]) >= 0x81 ? 2 : 1;
    if (i + width >= text_.size()) {
      cut = i;
      break;
    }
    i += width;
  }
  text_.resize(cut);
  market_ = 0;
  return true;
}

void CodeBox::Clear() {
  text_.clear();
  market_ = 0;
}

void CodeBox::Enter(std::string_view gbk) {
  market_ = 0;
  // The first six characters; whatever is left starts with the selector.
  const size_t six = PrefixBytes(gbk, kMaxText);
  if (gbk.size() > six) {
    const char selector = gbk[six];
    // A category past the market's last one makes the search cover the whole market.
    if (selector == '1') market_ = protocol::kMarketShanghai | 0x0F;
    if (selector == '2') market_ = protocol::kMarketShenzhen | 0x0F;
    // Anything after the selector is dropped too. A selector other than '1' or '2' leaves market_
    // at 0. Example: "6000001" keeps "600000" with the Shanghai range.
    gbk = gbk.substr(0, six);
  }
  text_.clear();
  for (char c : gbk) {
    // The text stops at an embedded NUL.
    if (c == '\0') break;
    text_ += c;
  }
}

// The order is fixed entries, growth-board entries, two per record, then indicators. FindListEntry
// returns the first match, so typing "6" selects the fixed "6" entry before any code starting with
// 6.
std::vector<CodeListEntry> BuildCodeList(
    const protocol::CodeTable* codes, bool growth_board,
    const std::vector<std::pair<std::string, std::string>>& indicators) {
  static const std::vector<std::pair<const char*, std::string_view>> kFixed = {
      {"0", "主  菜  单"}, {"1", "上Ａ报价"},   {"2", "上Ｂ报价"},   {"3", "深Ａ报价"},
      {"4", "深Ｂ报价"},   {"5", "上债报价"},   {"6", "深债报价"},   {"01", "热键F1"},
      {"02", "热键F2"},    {"03", "热键F3"},    {"04", "热键F4"},    {"05", "热键F5"},
      {"06", "热键F6"},    {"07", "热键F7"},    {"08", "热键F8"},    {"10", "热键F10"},
      {"51", "板块1报价"}, {"52", "板块2报价"}, {"53", "板块3报价"}, {"54", "板块4报价"},
      {"55", "板块5报价"}, {"56", "板块6报价"}, {"57", "板块7报价"}, {"58", "板块8报价"},
      {"61", "上Ａ涨跌"},  {"62", "上Ｂ涨跌"},  {"63", "深Ａ涨跌"},  {"64", "深Ｂ涨跌"},
      {"65", "上债涨跌"},  {"66", "深债涨跌"},  {"71", "上证信息"},  {"72", "深证信息"},
      {"73", "券商信息1"}, {"74", "券商信息2"}, {"75", "财经信息"},  {"76", "紧急公告"},
      {"81", "上Ａ综和"},  {"82", "上Ｂ综和"},  {"83", "深Ａ综和"},  {"84", "深Ｂ综和"},
      {"85", "上债综和"},  {"86", "深债综和"},
  };
  static const std::vector<std::pair<const char*, std::string_view>> kGrowth = {
      {"7", "创业报价"}, {"67", "创业涨跌"}, {"77", "创业公告"}, {"87", "创业综和"}};
  std::vector<CodeListEntry> list;
  for (const auto& [number, label] : kFixed) {
    // Fixed and indicator entries carry record -1; security entries carry their index into the
    // table.
    list.push_back({std::string(number) + '\t' + Gbk(label), -1});
  }
  if (growth_board) {
    for (const auto& [number, label] : kGrowth) {
      list.push_back({std::string(number) + '\t' + Gbk(label), -1});
    }
  }
  // Without a table, only the fixed, growth-board and indicator entries appear.
  if (codes != nullptr && codes->HasTable()) {
    list.reserve(list.size() + 2 * codes->records().size() + indicators.size());
    for (int i = 0; i < codes->size(); ++i) {
      const protocol::CodeRecord& r = *codes->Record(i);
      const std::string name = r.NameText();
      list.push_back({r.code.Text() + '\t' + name, i});
      list.push_back({r.AbbreviationText() + '\t' + name, i});
    }
  }
  for (const auto& [name, value] : indicators) list.push_back({name + '\t' + value, -1});
  return list;
}

// Compares `text` with the start of the whole entry text, tab and label included. An empty text
// matches nothing rather than the first entry.
int FindListEntry(const std::vector<CodeListEntry>& list, std::string_view text) {
  if (text.empty()) return -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& t = list[i].text;
    if (t.size() < text.size()) continue;
    bool same = true;
    for (size_t k = 0; k < text.size() && same; ++k) same = AsciiUpper(t[k]) == AsciiUpper(text[k]);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

CodeAction ResolveHotCode(std::string_view text) {
  CodeAction a;
  // A non-digit or more than two characters means a search, so a six-digit code never reaches the
  // tables below.
  if (!IsDigits(text) || text.size() > 2) {
    a.kind = CodeAction::Kind::kSearch;
    return a;
  }
  // "09" gives 9 and "00" gives 0; the later branches tell them apart from "9" and "0" by length.
  const int n = text.size() == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
  a.kind = CodeAction::Kind::kPage;
  if (text.size() == 1) {
    // Single digits: 0 is the menu, 1 to 7 pick a report through kCategoryBytes, 8 is the holdings
    // report, and 9 becomes a search.
    if (n == 0) {
      a.kind = CodeAction::Kind::kMenu;
    } else if (n <= 7) {
      a.page = Page(kReportKind, 0x8100, kCategoryBytes[n - 1]);
    } else if (n == 8) {
      a.page = Page(kHoldingsReportKind, 0x700);
    } else {
      a.kind = CodeAction::Kind::kSearch;
    }
    return a;
  }
  // A leading zero with 1 to 8 is a function key counted up from VK_F1: "03" gives VK_F1 + 2. "00"
  // and "09" match no branch below and become searches.
  if (text[0] == '0' && n >= 1 && n <= 8) {
    a.kind = CodeAction::Kind::kKey;
    a.key = host::VK_F1 + static_cast<unsigned>(n - 1);
  } else if (n == 10) {
    a.kind = CodeAction::Kind::kKey;
    a.key = host::VK_F10;
  } else if (n >= 51 && n <= 58) {
    // 51 to 58 give report types 1 to 8.
    a.page = Page(kReportKind, 0x8200, static_cast<protocol::SecurityType>(n - 50));
  } else if (n >= 61 && n <= 67) {
    a.page = Page(kRankingKind, 320, kCategoryBytes[n - 61]);
  } else if (n >= 71 && n <= 77) {
    // 71 to 77 give info pages with param 97 to 103.
    a.page = Page(kInfoKind, 97 + (n - 71));
  } else if (n >= 81 && n <= 87) {
    a.page = Page(kRankingKind, 330, kCategoryBytes[n - 81]);
  } else {
    // Codes such as 68, 79 or 99 are searches.
    a.kind = CodeAction::Kind::kSearch;
  }
  return a;
}

// Tries code, then abbreviation, then name, and the first mode with a hit wins. A text that is one
// security's code and another's abbreviation therefore opens the code's security.
int SearchSecurity(const protocol::CodeTable& codes, std::string_view text,
                   protocol::SecurityType market) {
  if (text.empty()) return -1;
  for (protocol::FindMode mode : {protocol::FindMode::ByCode, protocol::FindMode::ByAbbreviation,
                                  protocol::FindMode::ByName}) {
    const int i = codes.FindSecurity(text, market, mode);
    if (i >= 0) return i;
  }
  return -1;
}

pages::PageDescriptor SecurityTarget(const protocol::CodeTable& codes,
                                     const protocol::CodeRecord& record,
                                     const pages::PageDescriptor& active) {
  pages::PageDescriptor d;
  d.code = record.code;
  const bool index = protocol::IsIndex(record.code.type);
  // K-line pages keep their param and only swap between the stock and index kinds, so an index
  // found from the stock K-line page opens the index K-line page.
  if (active.kind == kIndexTechKind || active.kind == kTechKind) {
    d.kind = index ? kIndexTechKind : kTechKind;
    d.param = active.param;
    return d;
  }
  const int32_t kind = protocol::IndexKindOf(codes, record);
  // The intraday page keeps its param for a stock; an index falls through to the kind test below.
  if (active.kind == kStockAnalysisKind && !index) {
    d.kind = kStockAnalysisKind;
    d.param = active.param;
    return d;
  }
  if (IsIndexKind(kind)) {
    // Index trends find their index by kind; the descriptor carries no code.
    pages::PageDescriptor overview;
    overview.kind = kind;
    return overview;
  }
  d.kind = kStockAnalysisKind;
  // The low byte becomes kTrendChart. From the intraday page the rest of its param is kept, so
  // 0x0305 becomes 0x0300 plus kTrendChart. From elsewhere the upper part is ListOf(active.param)
  // shifted up one byte.
  d.param =
      (active.kind == kStockAnalysisKind ? active.param & ~0xFF : ListOf(active.param) * 0x100) +
      kTrendChart;
  return d;
}

}  // namespace yilan::shell
