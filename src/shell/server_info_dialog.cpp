/*
 * Fills the server dialog from a ServerEntry when it opens and, on OK, checks address and port
 * before writing anything back, so an OK refused by either check leaves the entry exactly as it
 * was.
 */
#include "shell/server_info_dialog.h"

#include "resources/shell_resource_ids.h"
#include "shell/port_field.h"

namespace yilan::shell {

using namespace resources;

CServerInfoDialog::CServerInfoDialog(kernel::ServerEntry& entry, host::Window* parent)
    : host::Dialog(kServerInfoDialog, parent), entry_(entry) {}

bool CServerInfoDialog::OnInitDialog() {
  SetItemText(IDC_SERVER_NAME, entry_.name);
  SetItemText(IDC_SERVER_ADDRESS, entry_.address);
  SetItemInt(IDC_SERVER_PORT, entry_.port);
  // Only the exact kind "SSL" checks the box; any other kind, empty included, leaves it unchecked.
  CheckButton(IDC_SERVER_SSL, entry_.protocol_kind == "SSL");
  return true;
}

void CServerInfoDialog::OnOK() {
  const std::string address = GetItemText(IDC_SERVER_ADDRESS);
  if (address.empty()) {
    host::MessageBox("请输入主站的Internet地址!", Caption(), host::MB_OK | host::MB_ICONWARNING);
    SetItemFocus(IDC_SERVER_ADDRESS);
    return;
  }
  // An empty result from ParsePortField keeps the dialog open with focus on the port field.
  const std::optional<int> port = ParsePortField(GetItemText(IDC_SERVER_PORT));
  if (!port) {
    host::MessageBox("请输入监听端口号!", Caption(), host::MB_OK | host::MB_ICONWARNING);
    SetItemFocus(IDC_SERVER_PORT);
    return;
  }
  // The name is taken as typed, even empty; only address and port are required.
  entry_.name = GetItemText(IDC_SERVER_NAME);
  entry_.address = address;
  entry_.port = *port;
  // Unchecked, another kind ("PLAINTEXT") is kept as it was.
  if (IsChecked(IDC_SERVER_SSL)) {
    entry_.protocol_kind = "SSL";
  } else if (entry_.protocol_kind == "SSL") {
    entry_.protocol_kind.clear();
  }
  EndDialog(host::IDOK);
}

}  // namespace yilan::shell
