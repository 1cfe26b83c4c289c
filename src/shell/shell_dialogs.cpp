#include "shell/shell_dialogs.h"

#include <cstdio>

#include "kernel/server_settings.h"
#include "shell/shell_strings.h"

namespace yilan::shell {

using host::ControlKind;
using host::ControlTemplate;

namespace {
constexpr std::string_view kQuote = "HQ_Server";
constexpr std::string_view kProtocolDisplay = "Internet TCP/IP";
constexpr std::string_view kProtocolName = "TCP/IP";
}  // namespace

host::DialogTemplate LoginDialogTemplate() {
  host::DialogTemplate t;
  t.caption = "登录到行情主站";
  t.cx = 190;
  t.cy = 110;
  t.controls = {
      {host::IDC_STATIC, ControlKind::kStatic, "主站地址", 6, 8, 40, 10},
      {IDC_LOGIN_SERVER, ControlKind::kComboList, "", 50, 6, 134, 80},
      {host::IDC_STATIC, ControlKind::kStatic, "用户ID", 6, 24, 40, 10},
      {IDC_LOGIN_USER, ControlKind::kEdit, "", 50, 22, 134, 12},
      {host::IDC_STATIC, ControlKind::kStatic, "口令", 6, 40, 40, 10},
      {IDC_LOGIN_PASSWORD, ControlKind::kPasswordEdit, "", 50, 38, 134, 12},
      {host::IDC_STATIC, ControlKind::kStatic, "通讯方式", 6, 56, 40, 10},
      {IDC_LOGIN_PROTOCOL, ControlKind::kComboList, "", 50, 54, 134, 60},
      {IDC_LOGIN_SAVE, ControlKind::kCheck, "保存口令", 50, 70, 60, 10},
      {host::IDOK, ControlKind::kDefaultButton, "确定", 6, 88, 50, 14},
      {host::IDCANCEL, ControlKind::kButton, "取消", 68, 88, 50, 14},
      {IDC_LOGIN_SETTINGS, ControlKind::kButton, "通讯设置", 130, 88, 54, 14},
      {IDC_LOGIN_GUEST, ControlKind::kButton, "浏览用户", 130, 70, 54, 14,
       host::CS_HIDDEN | host::CS_DISABLED},
  };
  return t;
}

host::DialogTemplate ProgressWindowTemplate() {
  host::DialogTemplate t;
  t.caption = std::string(strings::kProgressCaption);
  t.cx = 180;
  t.cy = 60;
  t.controls = {
      {IDC_PROGRESS_TEXT, ControlKind::kStatic, "", 6, 6, 168, 12},
      {IDC_PROGRESS_BAR, ControlKind::kStatic, "", 6, 22, 168, 10, host::CS_HIDDEN},
      {IDC_PROGRESS_ABORT, ControlKind::kDefaultButton, std::string(strings::kProgressAbort), 65,
       40, 50, 14},
  };
  return t;
}

host::DialogTemplate MessageWindowTemplate() {
  host::DialogTemplate t;
  t.caption = std::string(strings::kMessageWindowCaption);
  t.cx = 200;
  t.cy = 120;
  t.controls = {
      {IDC_MESSAGE_TEXT, ControlKind::kMultilineEdit, "", 6, 6, 188, 88, host::CS_READONLY},
      {host::IDOK, ControlKind::kDefaultButton, "确定", 75, 100, 50, 14},
  };
  return t;
}

CLoginDialog::CLoginDialog(host::SettingsStore& store, LoginFields& fields, host::Window* parent)
    : host::Dialog(LoginDialogTemplate(), parent), store_(store), fields_(fields) {}

void CLoginDialog::FillServers() {
  ResetContent(IDC_LOGIN_SERVER);
  const int count = kernel::ServerCount(store_, kQuote);
  const int current = kernel::CurrentServer(store_, kQuote);
  int selection = -1;
  for (int n = 0; n <= count; ++n) {
    const std::optional<kernel::ServerEntry> s = kernel::ReadServer(store_, kQuote, n);
    if (!s) continue;
    const int index = AddString(IDC_LOGIN_SERVER, s->name + "(" + s->address + ")");
    SetItemData(IDC_LOGIN_SERVER, index, n);
    if (index == current) selection = index;
  }
  SetCurSel(IDC_LOGIN_SERVER, selection >= 0 ? selection : 0);
}

bool CLoginDialog::OnInitDialog() {
  AddString(IDC_LOGIN_PROTOCOL, kProtocolDisplay);
  SetCurSel(IDC_LOGIN_PROTOCOL, 0);
  FillServers();
  SetItemText(IDC_LOGIN_USER, fields_.user);
  SetItemText(IDC_LOGIN_PASSWORD, fields_.password);
  CheckButton(IDC_LOGIN_SAVE, fields_.save_password);
  SetItemFocus(IDC_LOGIN_PASSWORD);
  return false;
}

bool CLoginDialog::OnCommand(int id, int code) {
  if (id == IDC_LOGIN_SERVER && code == host::CBN_SELCHANGE) {
    kernel::SetCurrentServer(store_, kQuote, GetCurSel(IDC_LOGIN_SERVER));
    return true;
  }
  if (id == IDC_LOGIN_GUEST && code == host::BN_CLICKED) {
    fields_.guest = true;
    EndDialog(host::IDOK);
    return true;
  }
  if (id == IDC_LOGIN_SETTINGS && code == host::BN_CLICKED) {
    if (GetCurSel(IDC_LOGIN_PROTOCOL) < 0) {
      host::MessageBox("请先选择一通讯方式", "通讯设置");
    }
    // The communication settings dialog is not built yet; the button does nothing more.
    return true;
  }
  return false;
}

void CLoginDialog::OnOK() {
  if (GetCurSel(IDC_LOGIN_PROTOCOL) < 0) {
    host::MessageBox("请先选择一通讯方式", "通讯设置");
    return;
  }
  store_.WriteText(kQuote, "CurProtocol", kProtocolName);
  fields_.user = GetItemText(IDC_LOGIN_USER);
  fields_.password = GetItemText(IDC_LOGIN_PASSWORD);
  fields_.save_password = IsChecked(IDC_LOGIN_SAVE);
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
    : host::Dialog(ProgressWindowTemplate(), parent),
      abort_(std::move(abort)),
      closed_(std::move(closed)) {}

void CProgressWindow::SetText(std::string_view utf8) {
  SetItemText(IDC_PROGRESS_TEXT, utf8);
}

void CProgressWindow::ShowBar() {
  ShowItem(IDC_PROGRESS_BAR, true);
}

void CProgressWindow::SetFraction(double fraction) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(fraction * 100));
  SetItemText(IDC_PROGRESS_BAR, text);
}

bool CProgressWindow::OnCommand(int id, int code) {
  if (id != IDC_PROGRESS_ABORT || code != host::BN_CLICKED) return false;
  if (!aborted_) {
    aborted_ = true;
    SetItemText(IDC_PROGRESS_ABORT, strings::kProgressClose);
    if (abort_) abort_();
  } else {
    OnCancel();
  }
  return true;
}

void CProgressWindow::OnCancel() {
  if (closed_) closed_();
  EndDialog(host::IDCANCEL);
}

CMessageWindow::CMessageWindow(host::Window* parent, std::string_view text,
                               std::string_view caption)
    : host::Dialog(MessageWindowTemplate(), parent), text_(text), caption_(caption) {}

bool CMessageWindow::OnInitDialog() {
  if (!caption_.empty()) SetCaption(caption_);
  SetItemText(IDC_MESSAGE_TEXT, text_);
  return true;
}

}  // namespace yilan::shell
