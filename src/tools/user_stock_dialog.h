// The dialog "设定用户自选股" (template 158): the user edits the stored list "自选股" against the
// code table. The left list holds every security, sorted by code or by pinyin abbreviation and
// searched as the user types; double clicks add to and remove from the user's list, which is
// written back only by "保存自选股设定".
#pragma once

#include <string>

#include "host/dialog.h"

namespace yilan::base {
class SettingsStore;
}
namespace yilan::protocol {
class CodeTable;
}

namespace yilan::tools {

class CUserStockDialog : public host::Dialog {
 public:
  // `codes` may be null (no code table yet: the list of all securities stays empty).
  CUserStockDialog(const protocol::CodeTable* codes, base::SettingsStore& store,
                   host::Window* parent = nullptr);

  bool modified() const { return modified_; }
  bool by_code() const { return by_code_; }
  bool by_abbreviation() const { return !by_code_; }

  // The text of an all-securities entry for the record at `index` of the code table.
  static std::string AllListEntry(const protocol::CodeTable& codes, int index, bool by_code);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  // Enter adds while the search box has the focus: button 1000 (add) is the default button then,
  // button 1001 (no action) otherwise.
  void OnFocusChange(int id, bool gained) override;
  // Enter elsewhere than in the search box closes nothing.
  void OnOK() override {}
  void OnCancel() override;

 private:
  void FillAllList();
  void SwitchMode(bool by_code);
  void Search();
  void Add();
  void Remove();
  void DeleteAll();
  void Save();
  // Close, Cancel and the window's close box.
  void Close(int result);

  const protocol::CodeTable* codes_;
  base::SettingsStore& store_;
  bool modified_ = false;
  bool by_code_ = false;
};

}  // namespace yilan::tools
