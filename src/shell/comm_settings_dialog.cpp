#include "shell/comm_settings_dialog.h"

#include "kernel/server_settings.h"
#include "resources/shell_resource_ids.h"
#include "shell/proxy_settings_dialog.h"
#include "shell/server_info_dialog.h"

namespace yilan::shell {

using namespace resources;
using kernel::ValueName;

namespace {

// A server without an address does not exist for the kernel, but it keeps its number: it is
// listed by its name so that every list position is the server number.
std::string EntryText(const kernel::ServerEntry& s) {
  return s.address.empty() ? s.name : s.name + "(" + s.address + ")";
}

}  // namespace

CCommSettingsDialog::CCommSettingsDialog(base::SettingsStore& store, std::string section,
                                         host::Window* parent)
    : host::Dialog(kCommSettingsDialog, parent), store_(store), section_(std::move(section)) {}

bool CCommSettingsDialog::OnInitDialog() {
  const int count = kernel::ServerCount(store_, section_);
  const int current = kernel::CurrentServer(store_, section_);
  for (int n = 0; n < count; ++n) {
    AddString(IDC_COMM_SERVER, EntryText(kernel::ReadServerValues(store_, section_, n)));
  }
  const int selection = current >= 0 && current < count ? current : -1;
  SetCurSel(IDC_COMM_SERVER, selection);
  LoadAccount(selection);

  CheckButton(IDC_COMM_DIAL, store_.ReadInt(section_, "UseDial", 0) == 1);
  // There is no dial-up service to list; a stored entry is kept as the one choice.
  const std::string dial_entry = store_.ReadText(section_, "DialEntry");
  if (!dial_entry.empty()) {
    AddString(IDC_COMM_DIAL_ENTRY, dial_entry);
    SetCurSel(IDC_COMM_DIAL_ENTRY, 0);
  }
  CheckButton(IDC_COMM_PROXY, store_.ReadInt(section_, ValueName("%s_UseProxy"), 0) == 1);
  UpdateProxyButton();
  return true;
}

int CCommSettingsDialog::ServerAt(int index) const {
  return index >= 0 && index < GetCount(IDC_COMM_SERVER) ? index : -1;
}

void CCommSettingsDialog::LoadAccount(int index) {
  shown_ = index;
  const int n = ServerAt(index);
  if (n < 0) {
    SetItemText(IDC_COMM_USER, "");
    SetItemText(IDC_COMM_PASSWORD, "");
    CheckButton(IDC_COMM_SAVE, false);
    return;
  }
  const kernel::AccountEntry account = kernel::ReadAccount(store_, section_, n);
  SetItemText(IDC_COMM_USER, account.user);
  SetItemText(IDC_COMM_PASSWORD, account.save_password ? account.password : std::string());
  CheckButton(IDC_COMM_SAVE, account.save_password);
}

void CCommSettingsDialog::StoreAccount(int index) {
  const int n = ServerAt(index);
  if (n < 0) return;
  kernel::WriteAccount(store_, section_, n, GetItemText(IDC_COMM_USER), IsChecked(IDC_COMM_SAVE),
                       GetItemText(IDC_COMM_PASSWORD));
}

void CCommSettingsDialog::UpdateProxyButton() {
  EnableItem(IDC_COMM_PROXY_SET, IsChecked(IDC_COMM_PROXY));
}

bool CCommSettingsDialog::OnCommand(int id, int code) {
  if (id == IDC_COMM_SERVER && code == host::CBN_SELCHANGE) {
    StoreAccount(shown_);
    LoadAccount(GetCurSel(IDC_COMM_SERVER));
    return true;
  }
  if (code != host::BN_CLICKED) return false;
  switch (id) {
    case IDC_COMM_PROXY:
      UpdateProxyButton();
      return true;
    case IDC_COMM_PROXY_SET: {
      CProxySettingsDialog proxy(store_, section_);
      proxy.DoModal();
      return true;
    }
    case IDC_COMM_ADD:
      AddServer();
      return true;
    case IDC_COMM_EDIT:
      EditServer();
      return true;
    case IDC_COMM_DELETE:
      DeleteSelectedServer();
      return true;
    default:
      return false;
  }
}

void CCommSettingsDialog::AddServer() {
  kernel::ServerEntry entry;  // port 8001, no multi-port flag, no protocol kind
  CServerInfoDialog info(entry);
  if (info.DoModal() != host::IDOK) return;
  const int n = GetCount(IDC_COMM_SERVER);
  kernel::WriteServer(store_, section_, n, entry);
  kernel::SetServerCount(store_, section_, n + 1);
  const int index = AddString(IDC_COMM_SERVER, EntryText(entry));
  if (GetCurSel(IDC_COMM_SERVER) < 0) {
    SetCurSel(IDC_COMM_SERVER, index);
    LoadAccount(index);
  }
}

void CCommSettingsDialog::EditServer() {
  const int index = GetCurSel(IDC_COMM_SERVER);
  const int n = ServerAt(index);
  if (n < 0) return;
  // A server without an address is edited too: that is how it gets one.
  kernel::ServerEntry entry = kernel::ReadServerValues(store_, section_, n);
  CServerInfoDialog info(entry);
  if (info.DoModal() != host::IDOK) return;
  kernel::WriteServer(store_, section_, n, entry);
  DeleteString(IDC_COMM_SERVER, index);
  InsertString(IDC_COMM_SERVER, index, EntryText(entry));
  SetCurSel(IDC_COMM_SERVER, index);
}

void CCommSettingsDialog::DeleteSelectedServer() {
  const int index = GetCurSel(IDC_COMM_SERVER);
  const int n = ServerAt(index);
  if (n < 0) return;
  // The account first: deleting the server lowers the count the account shift relies on.
  kernel::DeleteAccount(store_, section_, n);
  kernel::DeleteServer(store_, section_, n);
  // Later servers moved one number down, as their entries do.
  DeleteString(IDC_COMM_SERVER, index);
  const int first = GetCount(IDC_COMM_SERVER) > 0 ? 0 : -1;
  SetCurSel(IDC_COMM_SERVER, first);
  LoadAccount(first);
}

void CCommSettingsDialog::OnOK() {
  const int entries = GetCount(IDC_COMM_SERVER);
  const int selection = GetCurSel(IDC_COMM_SERVER);
  if (entries > 0 && selection < 0) {
    host::MessageBox("请选择一主站!", Caption(), host::MB_OK | host::MB_ICONWARNING);
    return;
  }
  base::SettingsStore::Batch batch(store_);
  kernel::SetServerCount(store_, section_, entries);
  kernel::SetCurrentServer(store_, section_, selection < 0 ? 0 : selection);
  StoreAccount(selection);
  const bool dial = IsChecked(IDC_COMM_DIAL);
  store_.WriteInt(section_, "UseDial", dial ? 1 : 0);
  if (dial) {
    const int d = GetCurSel(IDC_COMM_DIAL_ENTRY);
    store_.WriteText(section_, "DialEntry", d >= 0 ? GetString(IDC_COMM_DIAL_ENTRY, d) : "");
  }
  if (IsChecked(IDC_COMM_PROXY)) {
    kernel::WriteProxy(store_, section_, CProxySettingsDialog::StoredProxy(store_, section_));
  } else {
    kernel::WriteProxy(store_, section_, std::nullopt);
  }
  EndDialog(host::IDOK);
}

}  // namespace yilan::shell
