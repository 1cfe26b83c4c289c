// CodeEntry: the code box typed on the main frame, its list above the info bar, and what Enter
// makes of the text (the menu, a page, a key for the active page or a security's page).
#pragma once

#include <string_view>

#include "base/settings_store.h"
#include "shell/code_box.h"
#include "shell/code_list_box.h"

namespace yilan::pages {
class JsonWriter;
}  // namespace yilan::pages

namespace yilan::shell {

class CMainFrame;

class CodeEntry {
 public:
  // The list is a pop-up of `frame`; the indicator entries come from `store`.
  CodeEntry(CMainFrame& frame, base::SettingsStore& store);
  CodeEntry(const CodeEntry&) = delete;
  CodeEntry& operator=(const CodeEntry&) = delete;

  bool CreateListBox();
  const CodeBox& code_box() const { return code_box_; }
  const CCodeListBox& code_list_box() const { return code_list_box_; }

  // For dumps, into the object `out` has open: the text, and the list's visibility, selected
  // entry and size.
  void Describe(pages::JsonWriter& out) const;

  // A character typed on the frame or forwarded by a page: Backspace removes the last
  // character, other control characters are ignored.
  void ForwardChar(unsigned ch);
  // A text from another program or the session, entered as if typed and confirmed.
  void EnterCodeText(std::string_view gbk);
  // Enter: takes the text out of the box and goes where it leads.
  void EnterCode();
  // Empties the box and puts its list away.
  void Clear();
  void HideList() { code_list_box_.Show(false); }
  // Shows the text in its info bar pane and places, selects and shows (or hides) the list.
  void CodeBoxChanged();
  // Fills the list from the code table and the indicators (after start-up and a new table).
  void RefillCodeList();

 private:
  CMainFrame& frame_;
  base::SettingsStore& store_;
  CodeBox code_box_;
  CCodeListBox code_list_box_;
};

}  // namespace yilan::shell
