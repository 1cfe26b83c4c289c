/*
 * Reads the menu tree: parses a level's header text and walks levels by path. `ParseMenuHeader`
 * splits on the first three semicolons, reads numbers with `ParseInt`, and maps style letters to
 * `CDrawList` flags. `MenuLevelAt` follows 1-based positions through sub-menus. `MenuLevelTexts`
 * converts the shown entries to GBK, cut to 127 bytes on a character boundary.
 */
#include "shell/menu_tree.h"

#include <algorithm>

#include "base/gbk_codec.h"

namespace yilan::shell {

namespace {

struct StyleCode {
  const char* code;
  uint16_t flag;
};
// The CDrawList flags of the style letters.
constexpr StyleCode kStyles[] = {
    {"CUR", 0x100},  {"INV", 0x200},  {"CDF", 0x400},  {"MUL", 0x800},
    {"COL", 0x1000}, {"CEN", 0x2000}, {"VCE", 0x4000}, {"RHF", 0x8000},
};

constexpr size_t kMaxEntryBytes = 127;

// Skips leading blanks and takes a sign and then digits up to the first non-digit: " 12x" gives 12
// and "-3" gives -3; with no digits the result is 0.
int ParseInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Clamping keeps long digit runs from overflowing: "99999999" gives 100000.
    value = std::min<long>(value * 10 + (s[i] - '0'), 100000);
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

MenuHeader ParseMenuHeader(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // At most three separators are split; later semicolons stay in the title: "3;5;cur;A;B" gives
  // title "A;B".
  while (fields.size() < 3) {
    const size_t semi = text.find(';', start);
    if (semi == std::string_view::npos) break;
    fields.push_back(text.substr(start, semi - start));
    start = semi + 1;
  }
  // The title is everything after the third separator.
  const bool has_title = fields.size() == 3;
  // With fewer than three separators the remainder is the last field: "4;2" gives rows 2, no
  // styles and a title of three blanks.
  if (!has_title && start <= text.size()) fields.push_back(text.substr(start));
  MenuHeader h;
  if (fields.size() > 0) h.columns = ParseInt(fields[0]);
  if (fields.size() > 1) h.rows = ParseInt(fields[1]);
  if (fields.size() > 2) {
    std::string styles(fields[2]);
    // Only ASCII letters are uppercased, so the codes match in any case.
    for (char& c : styles) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const StyleCode& s : kStyles) {
      // A substring search, so codes may combine: "curcen" gives 0x100|0x2000 = 0x2100.
      if (styles.find(s.code) != std::string::npos) h.flags |= s.flag;
    }
  }
  h.title = has_title ? std::string(text.substr(start)) : std::string("   ");
  return h;
}

const std::vector<base::MenuItem>* MenuLevelAt(const std::vector<base::MenuItem>& top,
                                               std::span<const int> path) {
  const std::vector<base::MenuItem>* level = &top;
  for (int p : path) {
    // Position 0 (the header) or past the end gives null; an empty path returns `top`.
    if (p < 1 || p >= static_cast<int>(level->size())) return nullptr;
    const base::MenuItem& item = (*level)[p];
    if (!item.IsPopup()) return nullptr;
    level = &item.popup;
  }
  return level;
}

std::vector<std::string> MenuLevelTexts(const std::vector<base::MenuItem>& level) {
  std::vector<std::string> texts;
  // Entry 0 is the header and is not shown.
  for (size_t i = 1; i < level.size(); ++i) {
    std::string gbk = base::Utf8ToGbk(level[i].text);
    if (gbk.size() > kMaxEntryBytes) {
      // Cut before a double-byte character that would be split.
      size_t cut = 0;
      while (cut < gbk.size()) {
        // A byte of 0x81 or more leads a two-byte character. With 126 one-byte characters before
        // one, 126+2 > 127, so the cut falls at 126.
        const size_t width = static_cast<unsigned char>(gbk[cut]) >= 0x81 ? 2 : 1;
        if (cut + width > kMaxEntryBytes) break;
        cut += width;
      }
      gbk.resize(cut);
    }
    texts.push_back(std::move(gbk));
  }
  return texts;
}

}  // namespace yilan::shell
