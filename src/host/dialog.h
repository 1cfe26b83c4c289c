// Dialogs built from templates (dialog_template.h). A system dialog derives from Dialog, fills its
// controls in OnInitDialog, reacts in OnCommand and validates in OnOK; the controls are reached by
// id only. Texts are UTF-8 unless the function name says Gbk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/dialog_template.h"
#include "host/color.h"
#include "host/message_box.h"

class QWidget;

namespace yilan::host {

class Window;

// Notification codes passed to OnCommand.
constexpr int BN_CLICKED = 0;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_EDITCHANGE = 5;
constexpr int EN_CHANGE = 0x0300;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int NM_DBLCLK = -3;
constexpr int TCN_SELCHANGE = -551;

class Dialog {
 public:
  explicit Dialog(base::DialogTemplate tpl, Window* parent = nullptr);
  // The template with this number from the resources; an unknown number makes DoModal return -1.
  explicit Dialog(unsigned template_id, Window* parent = nullptr);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally; returns the value given to EndDialog (IDOK, IDCANCEL, ...), IDCANCEL
  // when the loop was ended from outside, -1 when the template is missing. In a headless run a
  // dialog with no queued script ends at once with IDCANCEL and is recorded.
  int DoModal();
  // Shows the dialog modeless; false when the template is missing or it is already open.
  bool CreateModeless();
  void DestroyModeless();
  // Ends the dialog with `result` (closes a modeless one). Safe inside any handler.
  void EndDialog(int result);
  bool IsOpen() const;
  // Renders the open dialog (its client area) to a PNG file; false when it is not open or the
  // file could not be written.
  bool Grab(const std::string& png_path) const;
  const base::DialogTemplate& Template() const { return template_; }

  std::string Caption() const;
  void SetCaption(std::string_view utf8);

  // --- controls by id; calls on an unknown id do nothing and read as empty / 0 / -1
  bool HasControl(int id) const;
  std::string GetItemText(int id) const;
  void SetItemText(int id, std::string_view utf8);
  std::string GetItemTextGbk(int id) const;
  void SetItemTextGbk(int id, std::string_view gbk);
  // The text as a decimal integer; `ok` tells whether it was one.
  int GetItemInt(int id, bool* ok = nullptr) const;
  void SetItemInt(int id, int value);
  bool IsChecked(int id) const;
  void CheckButton(int id, bool checked);
  // Checks `id` and clears the other radio buttons with ids first..last.
  void CheckRadioButton(int first, int last, int id);
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void ShowItem(int id, bool show);
  bool IsItemVisible(int id) const;
  void SetItemFocus(int id);
  void SetReadOnly(int id, bool read_only);
  void SetLimitText(int id, int max_chars);

  // --- combo boxes and list boxes (indexes from 0; -1 = none)
  int AddString(int id, std::string_view utf8);  // returns the index (sorted position if sorted)
  int InsertString(int id, int index, std::string_view utf8);  // -1 appends
  bool DeleteString(int id, int index);
  void ResetContent(int id);
  int GetCount(int id) const;
  int GetCurSel(int id) const;
  bool SetCurSel(int id, int index);
  std::string GetString(int id, int index) const;
  int FindStringExact(int id, std::string_view utf8) const;
  void SetItemData(int id, int index, intptr_t data);
  intptr_t GetItemData(int id, int index) const;
  // The least width in pixels of a combo box's drop-down list; it is never narrower than the
  // box itself, so the width read back is the larger of the two (0 for a bad id).
  void SetDroppedWidth(int id, int width_px);
  int GetDroppedWidth(int id) const;
  // Multi-selection list boxes.
  std::vector<int> GetSelectedItems(int id) const;
  void SetSelected(int id, int index, bool selected);

  // --- list views
  int InsertColumn(int id, int column, std::string_view title, int width_px);
  int InsertRow(int id, int row, std::string_view first_column);  // -1 appends; returns the index
  bool SetRowText(int id, int row, int column, std::string_view utf8);
  std::string GetRowText(int id, int row, int column) const;
  int RowCount(int id) const;
  int ColumnCount(int id) const;
  bool DeleteRow(int id, int row);
  void DeleteAllRows(int id);
  int GetSelectedRow(int id) const;
  bool SetSelectedRow(int id, int row);

  // Makes `index` the first visible entry of a list box, or scrolls as far as the list allows
  // when fewer entries follow it than the box shows; false for a bad id or index.
  bool SetTopIndex(int id, int index);
  // The first visible entry of a list box; -1 for a bad id or an empty list.
  int GetTopIndex(int id) const;

  // --- keyboard focus and the default button
  // The control that has the focus, or gets it when the dialog becomes active; 0 when none.
  int FocusedItem() const;
  // The button whose command Enter sends when the focus is not on a push button: set at start
  // to the template's default button (0 when it has none, and Enter then sends IDOK). The
  // button may be hidden; a disabled one makes Enter do nothing.
  int GetDefID() const;
  void SetDefID(int id);

  // --- property pages (kTabs)
  int GetCurPage(int id) const;  // 1-based
  void SetCurPage(int id, int page);

  // --- acting as the user (scripts and tests)
  // A click: check boxes toggle, radio buttons check; then the command path as for a person.
  // False when the id is not an enabled button.
  bool PressButton(int id);
  // Selects an item of a combo or list box and notifies as a person's choice would.
  bool ChooseItem(int id, int index);
  // A key pressed and released on the control with the focus (on the dialog when none has it),
  // delivered as the keyboard's would be: VK_RETURN reaches the default button this way. False
  // when the dialog is not open or the key has no mapping.
  bool PressKey(unsigned virtual_key);

  // The innermost dialog running DoModal, or null.
  static Dialog* ActiveModal();
  // The dialogs shown modeless and not closed yet, in the order they opened.
  static std::vector<Dialog*> OpenModeless();
  // Actions run, one per dialog, from a zero-timer inside the next DoModal loops (after
  // OnInitDialog), in queue order.
  static void QueueModalScript(std::function<void(Dialog&)> action);
  static size_t PendingModalScripts();
  // Background and text colour of every dialog built afterwards (the application sets grey
  // 192,192,192 with black text at start). Default: the platform's palette.
  static void SetDialogColors(ColorRef background, ColorRef text);

  // Captions of the dialogs that a headless run ended unanswered.
  static const std::vector<std::string>& HeadlessUnansweredDialogs();

  // Routes a command as the dialog would for a person: OnCommand, then OK/Cancel handling.
  void HandleCommand(int id, int code);

  struct Impl;

 protected:
  // Fill the controls; return true to let the host set the focus to the first control.
  virtual bool OnInitDialog();
  // Button clicks (BN_CLICKED), selection changes, edit changes, ... Return true when handled;
  // unhandled IDOK and IDCANCEL clicks go to OnOK and OnCancel.
  virtual bool OnCommand(int id, int code);
  // A control gained (true) or lost the keyboard focus. When the focus moves between controls the
  // loss comes first; a control whose dialog turns inactive loses it too. Default: nothing.
  virtual void OnFocusChange(int id, bool gained);
  // Defaults end the dialog with IDOK / IDCANCEL. Override to validate: not calling EndDialog
  // keeps the dialog open.
  virtual void OnOK();
  virtual void OnCancel();

 private:
  bool Build();
  friend class DialogWidget;
  void FocusMoved(QWidget* old_widget, QWidget* new_widget);
  void EnterPressed();

  base::DialogTemplate template_;
  Window* parent_;
  std::unique_ptr<Impl> impl_;
};

// Shortcuts on the active modal dialog, for scripts; false when no dialog is open or the control
// does not exist.
bool SetControlText(int id, std::string_view utf8);
bool PressButton(int id);

}  // namespace yilan::host
