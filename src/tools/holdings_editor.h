// What the holdings dialog edits, without the dialog: the list of holdings with the checks a
// typed record must pass before it joins the list. The dialog shows the list and the messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/holdings.h"

namespace yilan::tools {

enum class HoldingEdit {
  kDone,
  kBadCode,      // empty, too long, or not made of code characters
  kUnknownCode,  // the code table has no such security
  kBadLot,       // not a whole number in 0..kMaxLotNumber
  kBadPrice,     // not a number above 0
  kBadQuantity,  // not a whole number above 0
  kDuplicate,    // another entry has the same code and lot
  kNoSelection,
};

// A record as the user typed it.
struct HoldingInput {
  std::string code;
  std::string lot;  // empty or "0": the code alone
  std::string price;
  std::string quantity;
};

class HoldingsEditor {
 public:
  // Tells whether a code names a security; with none every well-formed code passes.
  using CodeCheck = std::function<bool(std::string_view code)>;

  explicit HoldingsEditor(std::vector<HoldingItem> items, CodeCheck known = {});

  const std::vector<HoldingItem>& items() const { return items_; }
  bool modified() const { return modified_; }
  void MarkSaved() { modified_ = false; }

  // Checks a typed record; on kDone `out` holds it.
  HoldingEdit Parse(const HoldingInput& input, HoldingItem& out) const;
  // Appends a record whose key no entry has.
  HoldingEdit Add(const HoldingInput& input);
  // Replaces entry `index`; its new key may be its own but no other entry's.
  HoldingEdit Change(int index, const HoldingInput& input);
  HoldingEdit Remove(int index);
  void RemoveAll();

  // The fields of entry `index` as the dialog's edit boxes show them.
  HoldingInput InputOf(int index) const;
  // The list box's text of an entry: key, tab, price, ";", quantity.
  static std::string EntryText(const HoldingItem& item);

 private:
  int Find(const HoldingKey& key) const;

  std::vector<HoldingItem> items_;
  CodeCheck known_;
  bool modified_ = false;
};

}  // namespace yilan::tools
