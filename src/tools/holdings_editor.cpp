/*
 * HoldingsEditor keeps an in-memory copy of the holdings together with a modified flag. Parse
 * checks a typed record field by field and returns the first failure it finds. Add and Change use
 * Parse and then Find so that no two entries share a code and lot. The flag is set when the list
 * actually changes and cleared only by MarkSaved, which is what the dialog uses to enable Save and
 * to ask on closing. InputOf and EntryText turn entries back into text through the formatters in
 * holdings.
 */
#include "tools/holdings_editor.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace yilan::tools {

namespace {

// Only spaces and tabs are trimmed.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number that is the entire text.
bool WholeNumber(std::string_view text, long long& value) {
  text = Trimmed(text);
  if (text.empty()) return false;
  // The integer form of from_chars accepts "-5", which the callers' range checks then refuse, but
  // it refuses "+5", so that input fails here.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

HoldingsEditor::HoldingsEditor(std::vector<HoldingItem> items, CodeCheck known)
    : items_(std::move(items)), known_(std::move(known)) {}

HoldingEdit HoldingsEditor::Parse(const HoldingInput& input, HoldingItem& out) const {
  const std::string_view code = Trimmed(input.code);
  // The code is checked after trimming: " 600000 " passes, while a code of seven characters does
  // not.
  if (code.empty() || code.size() > 6) return HoldingEdit::kBadCode;
  for (char c : code) {
    // Only ASCII digits and letters may appear in a code.
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return HoldingEdit::kBadCode;
  }
  // The code table is asked only once the code's form has passed.
  if (known_ && !known_(code)) return HoldingEdit::kUnknownCode;
  long long lot = 0;
  // An empty lot means 0, as "0" does; anything else must be a whole number from 0 to
  // kMaxLotNumber.
  if (!Trimmed(input.lot).empty() &&
      (!WholeNumber(input.lot, lot) || lot < 0 || lot > kMaxLotNumber))
    return HoldingEdit::kBadLot;
  // The whole text must be the number: "10,5" or "10元" is a typing slip, not 10.
  const std::string_view price_text = Trimmed(input.price);
  double price = 0;
  const auto [end, ec] =
      std::from_chars(price_text.data(), price_text.data() + price_text.size(), price);
  // from_chars parses "inf" and "nan", so isfinite and !(price > 0) refuse them. The negated
  // comparison also catches NaN. For "10,5" parsing stops at the comma, so end differs and the
  // price is refused.
  if (price_text.empty() || ec != std::errc() || end != price_text.data() + price_text.size() ||
      !std::isfinite(price) || !(price > 0))
    return HoldingEdit::kBadPrice;
  long long quantity = 0;
  // The upper bound keeps the cast to int32_t exact: "3000000000" gives kBadQuantity.
  if (!WholeNumber(input.quantity, quantity) || quantity <= 0 || quantity > INT32_MAX)
    return HoldingEdit::kBadQuantity;
  // The trimmed code is stored, and a lot of at most 99999 always fits in an int.
  out.key = {std::string(code), static_cast<int>(lot)};
  out.holding = {price, static_cast<int32_t>(quantity)};
  return HoldingEdit::kDone;
}

int HoldingsEditor::Find(const HoldingKey& key) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    // Keys match on both code and lot, character for character, so "abc" and "ABC" are different
    // entries.
    if (items_[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

HoldingEdit HoldingsEditor::Add(const HoldingInput& input) {
  HoldingItem item;
  if (const HoldingEdit r = Parse(input, item); r != HoldingEdit::kDone) return r;
  if (Find(item.key) >= 0) return HoldingEdit::kDuplicate;
  items_.push_back(std::move(item));
  modified_ = true;
  return HoldingEdit::kDone;
}

HoldingEdit HoldingsEditor::Change(int index, const HoldingInput& input) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return HoldingEdit::kNoSelection;
  HoldingItem item;
  if (const HoldingEdit r = Parse(input, item); r != HoldingEdit::kDone) return r;
  const int other = Find(item.key);
  // The entry's own index is allowed, so saving an entry again with its key unchanged is not a
  // duplicate.
  if (other >= 0 && other != index) return HoldingEdit::kDuplicate;
  // An unchanged record returns kDone without setting modified_, so pressing Change with no edits
  // keeps Save disabled.
  if (items_[static_cast<size_t>(index)] == item) return HoldingEdit::kDone;
  items_[static_cast<size_t>(index)] = std::move(item);
  modified_ = true;
  return HoldingEdit::kDone;
}

HoldingEdit HoldingsEditor::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return HoldingEdit::kNoSelection;
  items_.erase(items_.begin() + index);
  modified_ = true;
  return HoldingEdit::kDone;
}

void HoldingsEditor::RemoveAll() {
  if (items_.empty()) return;
  items_.clear();
  modified_ = true;
}

HoldingInput HoldingsEditor::InputOf(int index) const {
  // An index out of range gives all-empty fields.
  if (index < 0 || index >= static_cast<int>(items_.size())) return {};
  const HoldingItem& i = items_[static_cast<size_t>(index)];
  // The price text is the part of HoldingText before ";", so the edit box shows the shortest exact
  // form, and lot 0 shows as an empty box.
  const std::string value = HoldingText(i.holding);
  const size_t semi = value.find(';');
  return {i.key.code, i.key.lot > 0 ? std::to_string(i.key.lot) : std::string(),
          value.substr(0, semi), std::to_string(i.holding.quantity)};
}

std::string HoldingsEditor::EntryText(const HoldingItem& item) {
  // The key text comes from HoldingKeyText, so lot 0 shows as the bare code.
  return HoldingKeyText(item.key.code, item.key.lot) + "\t" + HoldingText(item.holding);
}

}  // namespace yilan::tools
