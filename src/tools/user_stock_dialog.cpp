/*
 * Runs the dialog that edits the user's own stock list. The left list holds every security in
 * market range 0 of the code table, shown by code or by abbreviation. Typing in the search edit
 * moves the left list's selection through SearchSortedList. Add and Remove change only the right
 * list, whose entries are a code, a tab and a name, with the security type kept as item data.
 * modified_ and the Save button track unsaved changes. Save rebuilds the stored items from the
 * right list, and Close offers to save before the dialog ends.
 */
#include "tools/user_stock_dialog.h"

#include <vector>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "host/beep.h"
#include "host/message_box.h"
#include "protocol/code_table.h"
#include "resources/tools_resource_ids.h"
#include "tools/list_search.h"
#include "tools/stored_list.h"

namespace yilan::tools {

namespace {

using namespace resources;

// A code is compared on 6 characters and an abbreviation on 4; these widths also limit the search
// edit after a mode switch.
constexpr int kCodeWidth = 6;
constexpr int kAbbreviationWidth = 4;

// The name as the lists show it: the 8 name bytes without their padding, in UTF-8.
std::string ShownName(const protocol::CodeRecord& r) {
  return base::GbkToUtf8(r.NameText());
}

}  // namespace

CUserStockDialog::CUserStockDialog(const protocol::CodeTable* codes, base::SettingsStore& store,
                                   host::Window* parent)
    : host::Dialog(kUserStockDialog, parent), codes_(codes), store_(store) {}

// The search compares only the first 6 or 4 characters of an entry, so the head comes first. An
// abbreviation is padded; e.g. "AB" becomes "AB  ", which matches typed "ab" once Search
// capitalises and pads it.
std::string CUserStockDialog::AllListEntry(const protocol::CodeTable& codes, int index,
                                           bool by_code) {
  const protocol::CodeRecord* r = codes.Record(index);
  // An index with no record gives an empty entry.
  if (!r) return {};
  std::string head;
  if (by_code) {
    head = std::string(r->code.Chars());
  } else {
    head = base::GbkToUtf8(r->AbbreviationText());
    // Padded to four characters (not bytes: an abbreviation is plain letters).
    while (base::Utf8ToUtf16(head).size() < kAbbreviationWidth) head += ' ';
  }
  return head + "\t" + ShownName(*r);
}

bool CUserStockDialog::OnInitDialog() {
  // The dialog opens in abbreviation mode with nothing to save.
  modified_ = false;
  by_code_ = false;
  EnableItem(IDC_USERSTOCK_SAVE, false);
  SetLimitText(IDC_USERSTOCK_SEARCH, kCodeWidth);
  CheckRadioButton(IDC_USERSTOCK_BY_CODE, IDC_USERSTOCK_BY_ABBREVIATION,
                   IDC_USERSTOCK_BY_ABBREVIATION);
  FillAllList();

  EnableItem(IDC_USERSTOCK_DELETE_ALL, false);
  // Stored entries show the item's 6 code characters, a tab and the item's key. The item's type
  // goes into the entry's data, and Save writes it back from there.
  const std::vector<StoredItem> items = ReadStoredList(store_, kUserStockList);
  if (!items.empty()) {
    EnableItem(IDC_USERSTOCK_DELETE_ALL, true);
    for (const StoredItem& i : items) {
      const protocol::SecurityCode code = ParseSecurityItem(i.item);
      const int at = AddString(IDC_USERSTOCK_USER_LIST, std::string(code.Chars()) + "\t" + i.key);
      SetItemData(IDC_USERSTOCK_USER_LIST, at, code.type);
    }
    SetCurSel(IDC_USERSTOCK_USER_LIST, 0);
  }
  return true;
}

void CUserStockDialog::FillAllList() {
  // Without a loaded table the left list stays empty, and Search then returns at once.
  if (!codes_ || !codes_->HasTable()) return;
  const protocol::SecurityRange range = codes_->MarketRange(0);
  for (int i = range.start; i < range.start + range.count; ++i) {
    const int at = AddString(IDC_USERSTOCK_ALL_LIST, AllListEntry(*codes_, i, by_code_));
    // The item data is the table index; Add uses it to fetch the record again.
    SetItemData(IDC_USERSTOCK_ALL_LIST, at, i);
  }
}

void CUserStockDialog::OnFocusChange(int id, bool gained) {
  // While the search edit has focus, Enter runs Add; elsewhere the idle button is the default, and
  // it does nothing.
  if (id == IDC_USERSTOCK_SEARCH) SetDefID(gained ? IDC_USERSTOCK_ADD : IDC_USERSTOCK_IDLE);
}

bool CUserStockDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDC_USERSTOCK_SEARCH:
      if (code == host::EN_CHANGE) Search();
      return true;
    case IDC_USERSTOCK_BY_CODE:
    case IDC_USERSTOCK_BY_ABBREVIATION:
      if (code == host::BN_CLICKED) SwitchMode(id == IDC_USERSTOCK_BY_CODE);
      return true;
    case IDC_USERSTOCK_ALL_LIST:
      if (code == host::LBN_DBLCLK) Add();
      return true;
    case IDC_USERSTOCK_USER_LIST:
      if (code == host::LBN_DBLCLK) Remove();
      return true;
    case IDC_USERSTOCK_ADD:
      if (code == host::BN_CLICKED) Add();
      return true;
    case IDC_USERSTOCK_IDLE:
      return true;
    case IDC_USERSTOCK_SAVE:
      if (code == host::BN_CLICKED) Save();
      return true;
    case IDC_USERSTOCK_DELETE_ALL:
      if (code == host::BN_CLICKED) DeleteAll();
      return true;
    case IDC_USERSTOCK_CLOSE:
      if (code == host::BN_CLICKED) Close(host::IDOK);
      return true;
    default:
      return false;
  }
}

void CUserStockDialog::OnCancel() {
  Close(host::IDCANCEL);
}

void CUserStockDialog::SwitchMode(bool by_code) {
  // The radio button may already show the new mode; the flags say what the list holds.
  if (by_code == by_code_) return;
  by_code_ = by_code;
  CheckRadioButton(IDC_USERSTOCK_BY_CODE, IDC_USERSTOCK_BY_ABBREVIATION,
                   by_code ? IDC_USERSTOCK_BY_CODE : IDC_USERSTOCK_BY_ABBREVIATION);
  // The left list is rebuilt so its entries start with the head of the new mode.
  ResetContent(IDC_USERSTOCK_ALL_LIST);
  FillAllList();
  SetItemText(IDC_USERSTOCK_SEARCH, "");
  // The edit is cut to the width that Search compares in the new mode.
  SetLimitText(IDC_USERSTOCK_SEARCH, by_code ? kCodeWidth : kAbbreviationWidth);
  SetItemFocus(IDC_USERSTOCK_SEARCH);
}

void CUserStockDialog::Search() {
  const int count = GetCount(IDC_USERSTOCK_ALL_LIST);
  if (count == 0) return;
  const int width = by_code_ ? kCodeWidth : kAbbreviationWidth;
  std::vector<std::u16string> prefixes;
  prefixes.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Prefixes are taken from the shown entries, cut to the width the search compares.
    std::u16string p = base::Utf8ToUtf16(GetString(IDC_USERSTOCK_ALL_LIST, i));
    if (static_cast<int>(p.size()) > width) p.resize(width);
    prefixes.push_back(std::move(p));
  }
  // Only abbreviation mode capitalises typed letters.
  const ListSearchResult r = SearchSortedList(
      prefixes, base::Utf8ToUtf16(GetItemText(IDC_USERSTOCK_SEARCH)), width, !by_code_);
  if (r.selected < 0) return;
  if (r.top >= 0) SetTopIndex(IDC_USERSTOCK_ALL_LIST, r.top);
  SetCurSel(IDC_USERSTOCK_ALL_LIST, r.selected);
}

void CUserStockDialog::Add() {
  SetItemText(IDC_USERSTOCK_SEARCH, "");
  const int sel = GetCurSel(IDC_USERSTOCK_ALL_LIST);
  // No selection or no table gives no record.
  const protocol::CodeRecord* r =
      sel < 0 || !codes_
          ? nullptr
          : codes_->Record(static_cast<int>(GetItemData(IDC_USERSTOCK_ALL_LIST, sel)));
  if (!r) {
    host::Beep();
    return;
  }
  const std::string name = ShownName(*r);
  const std::string entry = std::string(r->code.Chars()) + "\t" + name;
  bool present = false;
  // A security counts as present only when an entry with identical text is already in the right
  // list.
  for (int i = 0, n = GetCount(IDC_USERSTOCK_USER_LIST); i < n && !present; ++i) {
    present = GetString(IDC_USERSTOCK_USER_LIST, i) == entry;
  }
  if (!present) {
    const int at = AddString(IDC_USERSTOCK_USER_LIST, entry);
    // The entry text holds only the code, so the type is kept in the item data for Save.
    SetItemData(IDC_USERSTOCK_USER_LIST, at, r->code.type);
    EnableItem(IDC_USERSTOCK_SAVE, true);
    modified_ = true;
  } else {
    host::MessageBox(name + " 已在用户自选股列表中", Caption(), host::MB_OK);
  }
  // The right list now holds at least one entry in either branch.
  EnableItem(IDC_USERSTOCK_DELETE_ALL, true);
  SetItemText(IDC_USERSTOCK_SEARCH, "");
}

void CUserStockDialog::Remove() {
  const int sel = GetCurSel(IDC_USERSTOCK_USER_LIST);
  if (sel < 0) {
    host::Beep();
    return;
  }
  DeleteString(IDC_USERSTOCK_USER_LIST, sel);
  EnableItem(IDC_USERSTOCK_SAVE, true);
  modified_ = true;
  if (GetCount(IDC_USERSTOCK_USER_LIST) > 0) {
    SetItemFocus(IDC_USERSTOCK_USER_LIST);
  } else {
    // An empty list leaves nothing to delete.
    EnableItem(IDC_USERSTOCK_DELETE_ALL, false);
  }
}

void CUserStockDialog::DeleteAll() {
  if (host::MessageBox("真的要删除所有板块股\n设定么？", Caption(), host::MB_YESNO) !=
      host::IDYES) {
    return;
  }
  // Confirming on an empty list changes nothing and does not mark the dialog modified.
  if (GetCount(IDC_USERSTOCK_USER_LIST) > 0) {
    ResetContent(IDC_USERSTOCK_USER_LIST);
    EnableItem(IDC_USERSTOCK_SAVE, true);
    modified_ = true;
  }
  EnableItem(IDC_USERSTOCK_DELETE_ALL, false);
}

void CUserStockDialog::Save() {
  std::vector<StoredItem> items;
  const int n = GetCount(IDC_USERSTOCK_USER_LIST);
  for (int i = 0; i < n; ++i) {
    const std::string entry = GetString(IDC_USERSTOCK_USER_LIST, i);
    const size_t tab = entry.find('\t');
    // The code is the text before the tab, at most 6 characters; e.g. entry "000001\tX" with data
    // 2 is stored under key "X" as item "0000012".
    const std::string code = entry.substr(0, std::min<size_t>(tab, kCodeWidth));
    const auto type = GetItemData(IDC_USERSTOCK_USER_LIST, i);
    // An entry without a tab is stored under an empty key.
    items.push_back({tab == std::string::npos ? std::string() : entry.substr(tab + 1),
                     code + std::to_string(type)});
  }
  WriteStoredList(store_, kUserStockList, items);
  // After writing, the list counts as saved until the next change.
  EnableItem(IDC_USERSTOCK_SAVE, false);
  modified_ = false;
}

void CUserStockDialog::Close(int result) {
  if (modified_) {
    const int answer =
        host::MessageBox("用户股设定已经改变。\n想保存设定么？", Caption(), host::MB_YESNOCANCEL);
    // Cancel at the prompt keeps the dialog open; No ends it without saving.
    if (answer == host::IDCANCEL) return;
    if (answer == host::IDYES) Save();
  }
  EndDialog(result);
}

}  // namespace yilan::tools
