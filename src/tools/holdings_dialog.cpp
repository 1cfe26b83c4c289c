/*
 * CHoldingsDialog connects a HoldingsEditor to the dialog's controls. OnInitDialog loads the
 * stored list into a new editor, and each button passes the typed fields to it. Complain turns a
 * refused edit into a message or a beep and moves the focus, while FillList rebuilds the list box
 * after each accepted edit. The store is written only by Save, either from its button or when the
 * question in Close is answered Yes. editor_ exists only after OnInitDialog, which is why
 * modified() and Close test it first.
 */
#include "tools/holdings_dialog.h"

#include "base/settings_store.h"
#include "host/beep.h"
#include "host/message_box.h"
#include "protocol/code_table.h"
#include "resources/tools_resource_ids.h"

namespace yilan::tools {

namespace {

using namespace resources;

}  // namespace

CHoldingsDialog::CHoldingsDialog(const protocol::CodeTable* codes, base::SettingsStore& store,
                                 host::Window* parent)
    : host::Dialog(kHoldingsDialog, parent), codes_(codes), store_(store) {}

CHoldingsDialog::~CHoldingsDialog() = default;

bool CHoldingsDialog::OnInitDialog() {
  HoldingsEditor::CodeCheck known;
  // With no code table, known stays empty and the editor accepts every well-formed code.
  if (codes_ && codes_->HasTable()) {
    // The lambda captures the table pointer itself rather than the dialog.
    const protocol::CodeTable* codes = codes_;
    known = [codes](std::string_view code) {
      const int index = codes->FindSecurity(code, 0, protocol::FindMode::ByCode);
      const protocol::CodeRecord* r = index >= 0 ? codes->Record(index) : nullptr;
      // The found record must carry exactly the typed code, so a search that lands on another code
      // counts as unknown.
      return r != nullptr && r->code.Text() == code;
    };
  }
  editor_ = std::make_unique<HoldingsEditor>(ReadHoldings(store_), std::move(known));
  // Save starts disabled; FillList turns it on again only once the editor reports a change.
  EnableItem(IDC_HOLDING_SAVE, false);
  FillList(0);
  return true;
}

void CHoldingsDialog::FillList(int select) {
  ResetContent(IDC_HOLDING_LIST);
  for (const HoldingItem& i : editor_->items())
    AddString(IDC_HOLDING_LIST, HoldingsEditor::EntryText(i));
  const int count = GetCount(IDC_HOLDING_LIST);
  if (count > 0) {
    // The selection is clamped to the list: after deleting the last of three entries, select 2
    // with count 2 becomes 1.
    select = select < 0 ? 0 : (select >= count ? count - 1 : select);
    SetCurSel(IDC_HOLDING_LIST, select);
    // With an empty list the edit boxes keep their text; Delete clears them.
    ShowEntry(select);
  }
  EnableItem(IDC_HOLDING_CHANGE, count > 0);
  EnableItem(IDC_HOLDING_DELETE, count > 0);
  EnableItem(IDC_HOLDING_SAVE, editor_->modified());
}

void CHoldingsDialog::ShowEntry(int index) {
  const HoldingInput in = editor_->InputOf(index);
  SetItemText(IDC_HOLDING_CODE, in.code);
  SetItemText(IDC_HOLDING_LOT, in.lot);
  SetItemText(IDC_HOLDING_PRICE, in.price);
  SetItemText(IDC_HOLDING_QUANTITY, in.quantity);
}

HoldingInput CHoldingsDialog::Typed() const {
  return {GetItemText(IDC_HOLDING_CODE), GetItemText(IDC_HOLDING_LOT),
          GetItemText(IDC_HOLDING_PRICE), GetItemText(IDC_HOLDING_QUANTITY)};
}

bool CHoldingsDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDC_HOLDING_LIST:
      // Only a selection change refills the edit boxes; other list notifications are ignored.
      if (code == host::LBN_SELCHANGE) ShowEntry(GetCurSel(IDC_HOLDING_LIST));
      return true;
    case IDC_HOLDING_ADD:
      if (code == host::BN_CLICKED) Add();
      return true;
    case IDC_HOLDING_CHANGE:
      if (code == host::BN_CLICKED) Change();
      return true;
    case IDC_HOLDING_DELETE:
      if (code == host::BN_CLICKED) Delete();
      return true;
    case IDC_HOLDING_SAVE:
      if (code == host::BN_CLICKED) Save();
      return true;
    case IDC_HOLDING_CLOSE:
      // The Close button goes through the same question about unsaved changes as Cancel.
      if (code == host::BN_CLICKED) Close(host::IDOK);
      return true;
    default:
      return false;
  }
}

void CHoldingsDialog::OnCancel() {
  // Cancel can be refused: Close returns without ending the dialog when its question is answered
  // Cancel.
  Close(host::IDCANCEL);
}

bool CHoldingsDialog::Complain(HoldingEdit result) {
  const char* text = nullptr;
  int focus = 0;
  switch (result) {
    case HoldingEdit::kDone:
      // false lets the caller go on to refresh the list.
      return false;
    case HoldingEdit::kBadCode:
      text = "请输入股票代码（最多六位）。";
      focus = IDC_HOLDING_CODE;
      break;
    case HoldingEdit::kUnknownCode:
      text = "没有这个代码的股票。";
      focus = IDC_HOLDING_CODE;
      break;
    case HoldingEdit::kBadLot:
      text = "批号应为 0 到 99999 之间的整数。";
      focus = IDC_HOLDING_LOT;
      break;
    case HoldingEdit::kBadPrice:
      text = "请输入大于 0 的买入价。";
      focus = IDC_HOLDING_PRICE;
      break;
    case HoldingEdit::kBadQuantity:
      text = "请输入大于 0 的整数买入量。";
      focus = IDC_HOLDING_QUANTITY;
      break;
    case HoldingEdit::kDuplicate:
      text = "这一批已在持仓列表中。";
      focus = IDC_HOLDING_LOT;
      break;
    case HoldingEdit::kNoSelection:
      // An action with no valid selection only beeps, with no message and no change of focus.
      host::Beep();
      return true;
  }
  host::MessageBox(text, Caption(), host::MB_OK);
  // The focus moves to the box that holds the faulty field, so the user can retype it.
  if (focus) SetItemFocus(focus);
  return true;
}

void CHoldingsDialog::Add() {
  if (Complain(editor_->Add(Typed()))) return;
  // Add appends, so the new entry is the last one and gets selected.
  FillList(static_cast<int>(editor_->items().size()) - 1);
}

void CHoldingsDialog::Change() {
  const int sel = GetCurSel(IDC_HOLDING_LIST);
  // The editor checks the index, so a missing selection ends as kNoSelection.
  if (Complain(editor_->Change(sel, Typed()))) return;
  FillList(sel);
}

void CHoldingsDialog::Delete() {
  const int sel = GetCurSel(IDC_HOLDING_LIST);
  if (Complain(editor_->Remove(sel))) return;
  // Keeping the same index selects the entry that followed the deleted one, or the new last entry.
  FillList(sel);
  // FillList leaves the edit boxes alone when the list is empty, so they are cleared here.
  if (editor_->items().empty()) {
    for (int id : {IDC_HOLDING_CODE, IDC_HOLDING_LOT, IDC_HOLDING_PRICE, IDC_HOLDING_QUANTITY})
      SetItemText(id, "");
  }
}

void CHoldingsDialog::Save() {
  WriteHoldings(store_, editor_->items());
  // Clearing the flag stops Close from asking again.
  editor_->MarkSaved();
  EnableItem(IDC_HOLDING_SAVE, false);
}

void CHoldingsDialog::Close(int result) {
  if (editor_ && editor_->modified()) {
    const int answer =
        host::MessageBox("持仓设定已经改变。\n想保存设定么？", Caption(), host::MB_YESNOCANCEL);
    // Cancel keeps the dialog open; No closes it without saving.
    if (answer == host::IDCANCEL) return;
    if (answer == host::IDYES) Save();
  }
  EndDialog(result);
}

}  // namespace yilan::tools
