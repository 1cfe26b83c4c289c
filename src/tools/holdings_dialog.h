// The dialog "设定浮动盈亏" (template 159): the user records what was bought — code, lot, buy
// price and quantity — and the holdings page shows it. Modelled on the user stock dialog: the
// list is written back only by "保存持仓设定", and closing with unsaved changes asks first.
#pragma once

#include <memory>

#include "host/dialog.h"
#include "tools/holdings_editor.h"

namespace yilan::base {
class SettingsStore;
}
namespace yilan::protocol {
class CodeTable;
}

namespace yilan::tools {

class CHoldingsDialog : public host::Dialog {
 public:
  // `codes` may be null: before the code table arrives every well-formed code is taken.
  CHoldingsDialog(const protocol::CodeTable* codes, base::SettingsStore& store,
                  host::Window* parent = nullptr);
  ~CHoldingsDialog() override;

  bool modified() const { return editor_ && editor_->modified(); }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  // Enter does not close the dialog.
  void OnOK() override {}
  void OnCancel() override;

 private:
  HoldingInput Typed() const;
  void ShowEntry(int index);
  void FillList(int select);
  // Tells the user what is wrong with the typed record; false when nothing is.
  bool Complain(HoldingEdit result);
  void Add();
  void Change();
  void Delete();
  void Save();
  void Close(int result);

  const protocol::CodeTable* codes_;
  base::SettingsStore& store_;
  std::unique_ptr<HoldingsEditor> editor_;
};

}  // namespace yilan::tools
