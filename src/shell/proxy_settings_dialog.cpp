/*
 * Shows the proxy entry of one settings section in the proxy dialog and writes it back when the
 * user confirms. StoredProxy reads the values under names that ValueName builds from "%s_"
 * patterns. OnInitDialog fills the fields from those values. OnOK checks the address and the port,
 * and only then writes the entry with kernel::WriteProxy and closes the dialog.
 */
#include "shell/proxy_settings_dialog.h"

#include "resources/shell_resource_ids.h"
#include "shell/port_field.h"

namespace yilan::shell {

using namespace resources;
using kernel::ValueName;

CProxySettingsDialog::CProxySettingsDialog(base::SettingsStore& store, std::string section,
                                           host::Window* parent)
    : host::Dialog(kProxyDialog, parent), store_(store), section_(std::move(section)) {}

// The password is read and decoded only when a user is stored. The port falls back to
// kernel::kDefaultProxyPort and the type falls back to 0.
kernel::ProxyEntry CProxySettingsDialog::StoredProxy(const base::SettingsStore& store,
                                                     std::string_view section) {
  kernel::ProxyEntry p;
  p.user = store.ReadText(section, ValueName("%s_ProxyUser"));
  if (!p.user.empty())
    p.password = kernel::DecodePassword(store.ReadText(section, ValueName("%s_ProxyPwd")));
  p.address = store.ReadText(section, ValueName("%s_ProxyAddr"));
  p.port = store.ReadInt(section, ValueName("%s_ProxyPort"), kernel::kDefaultProxyPort);
  p.type = store.ReadInt(section, ValueName("%s_ProxyType"), 0);
  return p;
}

bool CProxySettingsDialog::OnInitDialog() {
  const kernel::ProxyEntry p = StoredProxy(store_, section_);
  SetItemText(IDC_PROXY_USER, p.user);
  SetItemText(IDC_PROXY_PASSWORD, p.password);
  SetItemText(IDC_PROXY_ADDRESS, p.address);
  SetItemInt(IDC_PROXY_PORT, p.port);
  // HTTP stays disabled: only SOCKS can be chosen here.
  CheckRadioButton(IDC_PROXY_HTTP, IDC_PROXY_SOCKS, p.type == 1 ? IDC_PROXY_HTTP : IDC_PROXY_SOCKS);
  EnableItem(IDC_PROXY_HTTP, false);
  return true;
}

// Each check that fails shows a warning and focuses the field in question, and the dialog stays
// open with nothing written.
void CProxySettingsDialog::OnOK() {
  kernel::ProxyEntry p;
  p.address = GetItemText(IDC_PROXY_ADDRESS);
  if (p.address.empty()) {
    host::MessageBox("请输入代理服务器的Internet地址!", Caption(),
                     host::MB_OK | host::MB_ICONWARNING);
    SetItemFocus(IDC_PROXY_ADDRESS);
    return;
  }
  const std::optional<int> port = ParsePortField(GetItemText(IDC_PROXY_PORT));
  if (!port) {
    host::MessageBox("请输入代理服务器的监听端口号!", Caption(),
                     host::MB_OK | host::MB_ICONWARNING);
    SetItemFocus(IDC_PROXY_PORT);
    return;
  }
  p.port = *port;
  p.user = GetItemText(IDC_PROXY_USER);
  p.password = GetItemText(IDC_PROXY_PASSWORD);
  // HTTP cannot be clicked, but when it was checked from a stored type of 1 it is saved as 1
  // again.
  p.type = IsChecked(IDC_PROXY_HTTP) ? 1 : 0;
  kernel::WriteProxy(store_, section_, p);
  EndDialog(host::IDOK);
}

}  // namespace yilan::shell
