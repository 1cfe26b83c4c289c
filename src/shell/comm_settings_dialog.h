// CCommSettingsDialog: the communication settings dialog "通讯设置" of one server group: the
// server list with 增加/设置/删除, the account of the selected server, the dial-up choice and
// the proxy.
#pragma once

#include <string>
#include <string_view>

#include "base/settings_store.h"
#include "host/dialog.h"

namespace yilan::shell {

// Whether the secure relay also trusts the system's CA store (an int in the group's section).
inline constexpr std::string_view kSystemStoreValue = "SSLSystemStore";

class CCommSettingsDialog : public host::Dialog {
 public:
  CCommSettingsDialog(base::SettingsStore& store, std::string section,
                      host::Window* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override;

 private:
  // The server number behind a combo entry: its position, -1 for none.
  int ServerAt(int index) const;
  void LoadAccount(int index);
  void StoreAccount(int index);
  void AddServer();
  void EditServer();
  void DeleteSelectedServer();
  void UpdateProxyButton();
  // The certificate buttons serve a server marked "SSL" only.
  void UpdateCertificateButtons();
  void CertificateCommand(int id);

  base::SettingsStore& store_;
  std::string section_;
  int shown_ = -1;  // the entry whose account the fields show
};

}  // namespace yilan::shell
