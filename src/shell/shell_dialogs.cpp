/*
 * Implements the login dialog, the connection progress window and the message window on top of
 * host::Dialog. The login dialog works on the HQ_Server section of the settings store: it lists
 * the servers stored there, makes the chosen one current as soon as the selection changes, and on
 * OK writes protocol, server, user and password back and fills the caller's LoginFields. The
 * progress window turns its one button from abort into close after the first click and reports
 * both through callbacks given at construction. The message window only sets its caption and text
 * when it opens.
 */
#include "shell/shell_dialogs.h"

#include <cstdio>

#include "kernel/server_settings.h"
#include "resources/shell_resource_ids.h"
#include "shell/comm_settings_dialog.h"
#include "shell/shell_strings.h"

namespace yilan::shell {

using namespace resources;

namespace {
// Settings section that every login value is read from and written to.
constexpr std::string_view kQuote = "HQ_Server";
constexpr std::string_view kProtocolDisplay = "Internet TCP/IP";
constexpr std::string_view kProtocolName = "TCP/IP";
constexpr int kServerDropWidth = 290;  // pixels: wide enough for a name and an address
}  // namespace

CLoginDialog::CLoginDialog(base::SettingsStore& store, LoginFields& fields, host::Window* parent)
    : host::Dialog(kLoginDialog, parent), store_(store), fields_(fields) {}

void CLoginDialog::FillServers() {
  ResetContent(IDC_LOGIN_SERVER);
  const int count = kernel::ServerCount(store_, kQuote);
  const int current = kernel::CurrentServer(store_, kQuote);
  int selection = -1;
  // Adds one entry whose text is name(address) and whose item data is the server number n, and
  // remembers its list index when n is the current server.
  const auto add = [this, &selection, current](int n, const kernel::ServerEntry& s) {
    const int index = AddString(IDC_LOGIN_SERVER, s.name + "(" + s.address + ")");
    SetItemData(IDC_LOGIN_SERVER, index, n);
    if (n == current) selection = index;
  };
  // Servers without an address are left out, so entries are matched by the server number
  // they carry, never by their position.
  for (int n = 0; n <= count; ++n) {
    if (const auto s = kernel::ReadServer(store_, kQuote, n)) add(n, *s);
  }
  // The server of the start parameters (10000) is the one 确定 connects to: list it as well.
  if (selection < 0) {
    // Only reached when no listed entry matched, so the current server is never listed twice; e.g.
    // current 10000 with servers 0..18 stored appends it after them.
    if (const auto s = kernel::ReadServer(store_, kQuote, current)) add(current, *s);
  }
  // A current number that names no server: show the first one, which 确定 then makes current.
  SetCurSel(IDC_LOGIN_SERVER, selection >= 0 ? selection : 0);
}

void CLoginDialog::StoreCurrentServer() {
  const int index = GetCurSel(IDC_LOGIN_SERVER);
  // With nothing selected (an empty list) the stored current server is left as it is.
  if (index < 0) return;
  // The item data set by FillServers holds the server number.
  kernel::SetCurrentServer(store_, kQuote, static_cast<int>(GetItemData(IDC_LOGIN_SERVER, index)));
}

bool CLoginDialog::OnInitDialog() {
  AddString(IDC_LOGIN_PROTOCOL, kProtocolDisplay);
  SetCurSel(IDC_LOGIN_PROTOCOL, 0);
  SetDroppedWidth(IDC_LOGIN_SERVER, kServerDropWidth);
  FillServers();
  SetItemText(IDC_LOGIN_USER, fields_.user);
  SetItemText(IDC_LOGIN_PASSWORD, fields_.password);
  CheckButton(IDC_LOGIN_SAVE, fields_.save_password);
  SetItemFocus(IDC_LOGIN_PASSWORD);
  // Returns false so the focus just given to the password box is kept instead of the dialog's
  // default focus.
  return false;
}

bool CLoginDialog::OnCommand(int id, int code) {
  // Each selection change is stored at once, not only on OK.
  if (id == IDC_LOGIN_SERVER && code == host::CBN_SELCHANGE) {
    StoreCurrentServer();
    return true;
  }
  if (id == IDC_LOGIN_GUEST && code == host::BN_CLICKED) {
    // Guest login also closes with IDOK; the caller tells it apart by fields_.guest, and the typed
    // user and password are not read back.
    fields_.guest = true;
    EndDialog(host::IDOK);
    return true;
  }
  if (id == IDC_LOGIN_SETTINGS && code == host::BN_CLICKED) {
    OpenCommSettings();
    return true;
  }
  return false;
}

void CLoginDialog::OpenCommSettings() {
  if (GetCurSel(IDC_LOGIN_PROTOCOL) < 0) {
    host::MessageBox("请先选择一通讯方式", "通讯设置");
    return;
  }
  CCommSettingsDialog settings(store_, std::string(kQuote));
  // A cancelled settings dialog leaves the fields and the server list untouched.
  if (settings.DoModal() != host::IDOK) return;
  fields_.user = store_.ReadText(kQuote, "UID");
  // The password is restored only when SavePwd is set; otherwise the field is emptied.
  fields_.password = store_.ReadInt(kQuote, "SavePwd", 0) != 0
                         ? kernel::DecodePassword(store_.ReadText(kQuote, "PWD"))
                         : std::string();
  SetItemText(IDC_LOGIN_USER, fields_.user);
  SetItemText(IDC_LOGIN_PASSWORD, fields_.password);
  // The server list is filled again from the store, since it is rebuilt only here and in
  // OnInitDialog.
  FillServers();
}

void CLoginDialog::OnOK() {
  if (GetCurSel(IDC_LOGIN_PROTOCOL) < 0) {
    host::MessageBox("请先选择一通讯方式", "通讯设置");
    return;
  }
  // Only one protocol exists, so its fixed name is written rather than the selected text.
  store_.WriteText(kQuote, "CurProtocol", kProtocolName);
  StoreCurrentServer();
  fields_.user = GetItemText(IDC_LOGIN_USER);
  fields_.password = GetItemText(IDC_LOGIN_PASSWORD);
  fields_.save_password = IsChecked(IDC_LOGIN_SAVE);
  // When unchecked, the stored password is emptied along with the flag, so no earlier password
  // stays in the store.
  if (fields_.save_password) {
    store_.WriteText(kQuote, "PWD", kernel::EncodePassword(fields_.password));
    store_.WriteInt(kQuote, "SavePwd", 1);
  } else {
    store_.WriteText(kQuote, "PWD", "");
    store_.WriteInt(kQuote, "SavePwd", 0);
  }
  EndDialog(host::IDOK);
}

CProgressWindow::CProgressWindow(host::Window* parent, std::function<void()> abort,
                                 std::function<void()> closed)
    : host::Dialog(kProgressDialog, parent), abort_(std::move(abort)), closed_(std::move(closed)) {}

void CProgressWindow::SetText(std::string_view utf8) {
  SetItemText(IDC_PROGRESS_TEXT, utf8);
}

void CProgressWindow::ShowBar() {
  ShowItem(IDC_PROGRESS_BAR, true);
}

void CProgressWindow::SetFraction(double fraction) {
  char text[16];
  // Truncates toward zero: 0.456 gives "45%", and 1.0 gives "100%".
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(fraction * 100));
  SetItemText(IDC_PROGRESS_BAR, text);
}

bool CProgressWindow::OnCommand(int id, int code) {
  if (id != IDC_PROGRESS_ABORT || code != host::BN_CLICKED) return false;
  // The first click aborts and relabels the button; a second click closes the window through
  // OnCancel.
  if (!aborted_) {
    aborted_ = true;
    SetItemText(IDC_PROGRESS_ABORT, strings::kProgressClose);
    // A missing abort callback is skipped, and the button is still relabelled.
    if (abort_) abort_();
  } else {
    OnCancel();
  }
  return true;
}

void CProgressWindow::OnCancel() {
  // Reached from the second button click and from a cancel by the host alike, so closed_ is
  // reported on either path before the dialog ends.
  if (closed_) closed_();
  EndDialog(host::IDCANCEL);
}

CMessageWindow::CMessageWindow(host::Window* parent, std::string_view text,
                               std::string_view caption)
    : host::Dialog(kMessageDialog, parent), text_(text), caption_(caption) {}

bool CMessageWindow::OnInitDialog() {
  // An empty caption keeps the one from the dialog resource.
  if (!caption_.empty()) SetCaption(caption_);
  SetItemText(IDC_MESSAGE_TEXT, text_);
  return true;
}

}  // namespace yilan::shell
