/*
 * Backs the communication settings dialog of one server group in the settings store. The combo
 * list holds one entry per stored server, in server-number order, so a list position is also the
 * server number, and ServerAt only range-checks it. The user, password and save fields show the
 * account of one entry at a time, recorded in shown_: each selection change stores the fields into
 * that account before loading the next one. Server add, edit and delete write to the store at
 * once, while OnOK writes the count, the current server, the shown account, the dial-up, CA-store
 * and proxy choices and closes the dialog.
 */
#include "shell/comm_settings_dialog.h"

#include "host/component.h"
#include "kernel/kernel.h"
#include "kernel/secure_proxy/secure_proxy.h"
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
  // A stored current server outside 0..count-1 shows no selection: with 3 servers and a current of
  // 5, selection is -1 and the account fields are blank.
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
  CheckButton(IDC_COMM_SYSTEM_STORE, store_.ReadInt(section_, kSystemStoreValue, 0) == 1);
  UpdateCertificateButtons();
  return true;
}

void CCommSettingsDialog::UpdateCertificateButtons() {
  // Enabled only when a real server is selected and its protocol kind is exactly "SSL"; with no
  // selection, n is -1 and all three buttons are disabled.
  const int n = ServerAt(GetCurSel(IDC_COMM_SERVER));
  const bool ssl = n >= 0 && kernel::ReadServerValues(store_, section_, n).protocol_kind == "SSL";
  for (int id : {IDC_COMM_CA_CERT, IDC_COMM_NEW_CERT, IDC_COMM_CLIENT_CERT}) EnableItem(id, ssl);
}

void CCommSettingsDialog::CertificateCommand(int id) {
  // Each command creates its own instance of the secure relay component; without one, a warning is
  // shown and nothing is invoked.
  auto proxy = host::CreateComponent(kernel::kSecureProxyName);
  if (!proxy) {
    host::MessageBox(kernel::kSecureProxyMissing, Caption(), host::MB_OK | host::MB_ICONWARNING);
    return;
  }
  host::Variant result;
  if (id == IDC_COMM_CA_CERT) {
    proxy->Invoke(kernel::kMethodImportCa, {}, result);
  } else if (id == IDC_COMM_NEW_CERT) {
    // The request names the account's user.
    const host::Variant identity[] = {std::string(), std::string(), GetItemText(IDC_COMM_USER),
                                      int16_t{1}};
    host::Variant none;
    // The identity call writes into its own variant so that `result` reflects only the key
    // generation that follows.
    proxy->Invoke(kernel::kMethodClientIdentity, identity, none);
    proxy->Invoke(kernel::kMethodNewKey, {}, result);
  } else {
    const host::Variant ask[] = {std::string()};
    proxy->Invoke(kernel::kMethodImportClientCert, ask, result);
  }
  // Success needs the variant to hold a bool that is true; an empty or otherwise typed result
  // counts as failure and picks the failure text.
  const bool ok = std::holds_alternative<bool>(result) && std::get<bool>(result);
  std::string_view text;
  if (id == IDC_COMM_CA_CERT) {
    text = ok ? "CA 证书已导入。" : "没有导入 CA 证书。";
  } else if (id == IDC_COMM_NEW_CERT) {
    text = ok ? "已生成新的密钥和证书申请(ssl/client.csr)，请把证书申请交给证书颁发机构签发。"
              : "生成密钥失败。";
  } else {
    text = ok ? "客户证书已导入。" : "没有导入客户证书：证书与密钥不符或文件无效。";
  }
  host::MessageBox(text, Caption(),
                   host::MB_OK | (ok ? host::MB_ICONINFORMATION : host::MB_ICONWARNING));
}

int CCommSettingsDialog::ServerAt(int index) const {
  // GetCurSel's -1, or any position past the last entry, maps to -1, which LoadAccount,
  // StoreAccount, EditServer and DeleteSelectedServer treat as no server.
  return index >= 0 && index < GetCount(IDC_COMM_SERVER) ? index : -1;
}

void CCommSettingsDialog::LoadAccount(int index) {
  // Recorded even for -1, so a later StoreAccount(shown_) on an unselected dialog writes nothing.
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
  // The password field is filled only when the account keeps its password; otherwise it stays
  // empty.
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
    // The old entry's account is stored before LoadAccount overwrites the fields; in the other
    // order the edits made for the previous server would be lost.
    StoreAccount(shown_);
    LoadAccount(GetCurSel(IDC_COMM_SERVER));
    UpdateCertificateButtons();
    return true;
  }
  if (code != host::BN_CLICKED) return false;
  switch (id) {
    case IDC_COMM_PROXY:
      UpdateProxyButton();
      return true;
    case IDC_COMM_PROXY_SET: {
      // The proxy dialog edits the store directly; OnOK later reads it back through StoredProxy
      // only if the proxy box is checked.
      CProxySettingsDialog proxy(store_, section_);
      proxy.DoModal();
      return true;
    }
    case IDC_COMM_ADD:
      AddServer();
      UpdateCertificateButtons();
      return true;
    case IDC_COMM_EDIT:
      EditServer();
      UpdateCertificateButtons();
      return true;
    case IDC_COMM_DELETE:
      DeleteSelectedServer();
      UpdateCertificateButtons();
      return true;
    case IDC_COMM_CA_CERT:
    case IDC_COMM_NEW_CERT:
    case IDC_COMM_CLIENT_CERT:
      CertificateCommand(id);
      return true;
    default:
      return false;
  }
}

void CCommSettingsDialog::AddServer() {
  kernel::ServerEntry entry;  // port 8001, no multi-port flag, no protocol kind
  CServerInfoDialog info(entry);
  if (info.DoModal() != host::IDOK) return;
  // The new server takes the next number, equal to the list count, which keeps list positions
  // equal to server numbers.
  const int n = GetCount(IDC_COMM_SERVER);
  kernel::WriteServer(store_, section_, n, entry);
  kernel::SetServerCount(store_, section_, n + 1);
  const int index = AddString(IDC_COMM_SERVER, EntryText(entry));
  // A new server is selected, and its account shown, only when nothing was selected before, so an
  // account being edited is not switched away.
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
  // The entry is replaced in place to show the new name or address, then selected again at the
  // same position.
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
  // After a delete, the first server is selected and shown, or nothing when the list is empty; the
  // deleted server's account was already removed from the store, so nothing is stored for it.
  const int first = GetCount(IDC_COMM_SERVER) > 0 ? 0 : -1;
  SetCurSel(IDC_COMM_SERVER, first);
  LoadAccount(first);
}

void CCommSettingsDialog::OnOK() {
  const int entries = GetCount(IDC_COMM_SERVER);
  const int selection = GetCurSel(IDC_COMM_SERVER);
  // A non-empty list needs a selection; an empty list is accepted, and the current server is then
  // written as 0.
  if (entries > 0 && selection < 0) {
    host::MessageBox("请选择一主站!", Caption(), host::MB_OK | host::MB_ICONWARNING);
    return;
  }
  // All writes up to EndDialog are made while this batch object exists.
  base::SettingsStore::Batch batch(store_);
  kernel::SetServerCount(store_, section_, entries);
  kernel::SetCurrentServer(store_, section_, selection < 0 ? 0 : selection);
  StoreAccount(selection);
  const bool dial = IsChecked(IDC_COMM_DIAL);
  store_.WriteInt(section_, "UseDial", dial ? 1 : 0);
  store_.WriteInt(section_, kSystemStoreValue, IsChecked(IDC_COMM_SYSTEM_STORE) ? 1 : 0);
  // The dial-up entry is written only when dial-up is checked; otherwise the stored entry is left
  // as it was.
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
