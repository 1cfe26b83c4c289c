/*
 * Builds the chooser's lists and reads back what a choice means, with no window involved.
 * ChooserEntries turns the list bits of a page descriptor into GBK entries taken from the code
 * table, from the settings store's stored lists or from fixed label arrays. ChooseEntry maps an
 * entry's text back to a SecurityCode result by looking securities up by name and labels up in the
 * store. ConfirmChoice then uses the navigation target's kind to decide whether that result opens
 * the target page or a further chooser with the security bit set. Labels are written here in
 * UTF-8, converted to GBK for display, and store keys are looked up in UTF-8.
 */
#include "pages/quotes/chooser_lists.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "protocol/code_table.h"
#include "tools/stored_list.h"

namespace yilan::pages {

namespace {

// Store section whose keys are the category labels; ChooseEntry reads each key's integer as the
// category's type byte.
constexpr std::string_view kStockSection = "Stock";
// Store section mapping an indicator label to the key that ChooseEntry hands to indicator_index.
constexpr std::string_view kIndicatorSection = "技术指标";

// The growth board is not offered, even when the store holds its entry.
constexpr std::array<std::string_view, 6> kCategoryLabels = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券",
};
// ChooseEntry looks each of these labels up by name among records of type 0, so a label with no
// matching record consumes Enter and chooses nothing.
constexpr std::array<std::string_view, 8> kIndexLabels = {
    "上证180", "上证指数", "上证Ａ股", "上证Ｂ股", "深证综指", "深证成指", "成分Ａ指", "成分Ｂ指",
};
constexpr std::array<std::string_view, 20> kIndicatorLabels = {
    "　１．ＭＡＣＤ趋向指标",   "　２．ＤＭＩ趋向指标",   "　３．ＤＭＡ趋向指标",
    "　４．ＥＸＰＭＡ趋向指标", "　５．ＴＲＩＸ趋向指标", "　６．ＢＲＡＲ能量指标",
    "　７．ＣＲ能量指标",       "　８．ＶＲ能量指标",     "　９．ＯＢＶ量价指标",
    "１０．ＡＳＩ量价指标",     "１１．ＥＭＶ量价指标",   "１２．ＷＶＡＤ量价指标",
    "１３．ＲＳＩ强弱指标",     "１４．Ｗ％Ｒ强弱指标",   "１５．ＳＡＲ停顿指标",
    "１６．ＫＤＪ超买超卖",     "１７．ＣＣＩ超买超卖",   "１８．ＲＯＣ超买超卖",
    "１９．ＭＩＫＥ压力支撑",   "２０．布林线压力支撑",
};

// Converts each fixed UTF-8 label to GBK, keeping the array order as the displayed order.
template <size_t N>
std::vector<std::string> GbkLabels(const std::array<std::string_view, N>& labels) {
  std::vector<std::string> out;
  out.reserve(N);
  for (std::string_view l : labels) out.push_back(base::Utf8ToGbk(l));
  return out;
}

// The record's name bytes up to the first NUL, then the tag byte.
std::string SecurityEntry(const protocol::CodeRecord& r, uint8_t tag) {
  // strnlen stops at the field size, so a name that fills the whole field without a NUL is taken
  // whole.
  std::string entry(r.name.data(), strnlen(r.name.data(), r.name.size()));
  entry.push_back(static_cast<char>(tag));
  return entry;
}

// Reads the stored list named list_utf8 and keeps, in stored order, each item whose parsed code
// text is found in the table by code and type. Empty items, items without code text and codes
// missing from the table are skipped without notice. Without a loaded table the result is empty.
std::vector<std::string> StoredSecurities(const protocol::CodeTable* table,
                                          const base::SettingsStore& store,
                                          std::string_view list_utf8) {
  std::vector<std::string> entries;
  if (!table || !table->HasTable()) return entries;
  for (const tools::StoredItem& item : tools::ReadStoredList(store, list_utf8)) {
    if (item.item.empty()) continue;
    const protocol::SecurityCode code = tools::ParseSecurityItem(item.item);
    const std::string chars = code.Text();
    if (chars.empty()) continue;
    const int index = table->FindSecurity(chars, code.type, protocol::FindMode::ByCode);
    if (index < 0) continue;
    entries.push_back(SecurityEntry(*table->Record(index), code.type));
  }
  return entries;
}

// The block list name in code bytes 1..6: at most 5 bytes of GBK text, NUL-terminated.
std::string BlockNameOf(const protocol::SecurityCode& code) {
  const std::string_view chars = code.Chars();
  // find gives npos when no NUL is present, and min then caps the name at 5 bytes; with a NUL at
  // position 3 the name is bytes 0..2.
  std::string name(chars.substr(0, std::min<size_t>(5, chars.find('\0'))));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

// The security bit is tested first; when it is set the list byte reads 0x86, not kChooseIndicator,
// so only the non-security indicator list gets the analysis title.
std::string ChooserTitle(int32_t param) {
  if (IsSecurityChooser(param)) return base::Utf8ToGbk("选择股票");
  if (ChooserListOf(param) == kChooseIndicator) return base::Utf8ToGbk("技术分析");
  return base::Utf8ToGbk("选择类型");
}

std::vector<std::string> ChooserEntries(const protocol::CodeTable* table,
                                        const base::SettingsStore& store,
                                        const PageDescriptor& descriptor) {
  std::vector<std::string> entries;
  // Only the table-backed lists need a loaded table; the label lists and the block-key list are
  // built without one.
  const bool loaded = table && table->HasTable();
  switch (ChooserListOf(descriptor.param)) {
    case kChooseCategorySecurities: {
      if (!loaded) return entries;
      const protocol::SecurityRange range = table->MarketRange(descriptor.code.type);
      // A negative count marks a market with no range. The loop stops at the first missing record,
      // so a range that runs past the table is cut short.
      if (range.count < 0) return entries;
      entries.reserve(static_cast<size_t>(range.count));
      for (int i = range.start; i < range.start + range.count; ++i) {
        const protocol::CodeRecord* r = table->Record(i);
        if (!r) break;
        entries.push_back(SecurityEntry(*r, r->code.type));
      }
      return entries;
    }
    case kChooseAllSecurities: {
      if (!loaded) return entries;
      entries.reserve(static_cast<size_t>(table->size()));
      for (const protocol::CodeRecord& r : table->records()) {
        if (protocol::CategoryOf(r.code.type) != 0)
          entries.push_back(SecurityEntry(r, r.code.type));
      }
      return entries;
    }
    case kChooseBlockSecurities: {
      const std::string name = BlockNameOf(descriptor.code);
      if (name.empty()) return entries;
      return StoredSecurities(table, store, base::GbkToUtf8(name));
    }
    case kChooseUserSecurities:
      return StoredSecurities(table, store, tools::kUserStockList);
    case kChooseCategory:
      return IsSecurityChooser(descriptor.param) ? entries : GbkLabels(kCategoryLabels);
    case kChooseBlock: {
      if (IsSecurityChooser(descriptor.param)) return entries;
      // The keys of the stored block list, in the order the store returns them, each converted to
      // GBK for display.
      for (const std::string& key : tools::ReadStoredListKeys(store, tools::kBlockList)) {
        entries.push_back(base::Utf8ToGbk(key));
      }
      return entries;
    }
    case kChooseIndex:
      return IsSecurityChooser(descriptor.param) ? entries : GbkLabels(kIndexLabels);
    case kChooseIndicator:
      return IsSecurityChooser(descriptor.param) ? entries : GbkLabels(kIndicatorLabels);
    default:
      return entries;
  }
}

// A consumed outcome carries no result; an unconsumed outcome carries the value that becomes the
// new chooser result, which is the zeroed code for lists not handled below.
ChoiceOutcome ChooseEntry(int32_t param, std::string_view text, uint8_t tag,
                          const protocol::CodeTable* table, const base::SettingsStore& store,
                          const std::function<int(std::string_view)>& indicator_index) {
  ChoiceOutcome out;
  if (text.empty()) {
    out.consumed = true;
    return out;
  }
  if (IsSecurityChooser(param)) {
    // The entry's own tag is passed as the type, so the name is searched within the market byte
    // the entry was listed with.
    const int index = table ? table->FindSecurity(text, tag, protocol::FindMode::ByName) : -1;
    if (index < 0) {
      out.consumed = true;
      return out;
    }
    out.result = table->Record(index)->code;
    return out;
  }
  protocol::SecurityCode result{};
  // The result starts all zero; each list below fills only the type byte, only the name bytes, or
  // returns a record's whole code.
  result.chars.fill('\0');
  const std::string label = base::GbkToUtf8(text);
  switch (ChooserListOf(param)) {
    case kChooseCategory:
      // An unknown label reads as 0, and the stored integer is cut to its low byte.
      result.type = static_cast<uint8_t>(store.ReadInt(kStockSection, label, 0));
      out.result = result;
      return out;
    case kChooseBlock: {
      const std::string v = base::Utf8ToGbk(store.ReadText(tools::kBlockList, label, ""));
      // The stored value is cut to 5 bytes and trailing spaces are dropped, the same shape
      // BlockNameOf later reads back from the code bytes.
      std::string name = v.substr(0, std::min<size_t>(5, v.size()));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      std::memcpy(result.chars.data(), name.data(), name.size());
      out.result = result;
      return out;
    }
    case kChooseIndex: {
      // Indices are searched by name with type 0.
      const int index = table ? table->FindSecurity(text, 0, protocol::FindMode::ByName) : -1;
      if (index < 0) {
        out.consumed = true;
        return out;
      }
      out.result = table->Record(index)->code;
      return out;
    }
    case kChooseIndicator: {
      const std::string key = store.ReadText(kIndicatorSection, label, "");
      // A missing callback counts as an unknown key; both cases consume the key.
      const int n = indicator_index ? indicator_index(key) : -1;
      if (n < 0) {
        out.consumed = true;
        return out;
      }
      // The indicator number travels in the type byte; ConfirmChoice moves it into bits 16..23 of
      // the target's parameter.
      result.type = static_cast<uint8_t>(n);
      out.result = result;
      return out;
    }
    default:
      out.result = result;
      return out;
  }
}

std::optional<Confirmation> ConfirmChoice(const PageDescriptor& target,
                                          const PageDescriptor& chooser,
                                          const protocol::SecurityCode& result) {
  constexpr int32_t kListMask = 0x0F00;
  Confirmation c;
  c.target = target;
  PageDescriptor d = chooser;
  d.code = result;
  const int32_t kind = target.kind;
  // List-page targets take the result as their code and are shown at once, with no further
  // chooser.
  const bool list_target = (kind >= 114 && kind <= 118) || kind == 256 || kind == 272;
  if (list_target) {
    c.target.code = result;
    c.page = c.target;
    return c;
  }
  const bool tech = kind == 52 || kind == 99;
  if (tech && (d.param & kListMask) == 0x600) {
    // An indicator was chosen: it rides in bits 16..23 of the target's parameter, and the
    // target's own list is chosen next.
    c.target.param = (target.param & 0xFFFF) + result.type * 65536;
    // With target param 0x0352 and indicator 7, the target becomes 0x070352 and the next chooser
    // gets 0x0352, the target's own list replacing the chooser's; list 0x300 then adds the
    // security bit, giving 0x8352, list 0x83.
    d.param = c.target.param & 0xFFFF;
    const int32_t list = d.param & kListMask;
    // Lists 0x300 and 0x500 become their security lists 0x83 and 0x85 once the bit is set; the
    // other lists stay label lists.
    if (list == 0x300 || list == 0x500) d.param |= kChooserSecurityBit;
    c.page = d;
    return c;
  }
  if (tech || kind == 96) {
    // A block result always has type 0 and keeps the block name in d.code, so chooser param 0x0200
    // becomes 0x8200, list 0x82, which reads its list name through BlockNameOf.
    if ((d.param & kListMask) == 0x200 && result.type == 0) {
      d.param |= kChooserSecurityBit;  // a block: its securities next
      c.page = d;
      return c;
    }
    // Any other result with name bytes is a security or index code, so the target is shown with
    // it.
    if (result.chars[0] != '\0') {
      c.target.code = result;  // a security or an index
      c.page = c.target;
      return c;
    }
    // Only a type byte is left, a category: param 0x0100 becomes 0x8100, list 0x81, listing the
    // market range of that type from d.code.
    d.param |= kChooserSecurityBit;  // a category: its securities next
    c.page = d;
    return c;
  }
  // Other target kinds take no choice.
  return std::nullopt;
}

}  // namespace yilan::pages
