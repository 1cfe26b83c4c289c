// CProxySettingsDialog: the dialog "设置代理服务器" (user ID, password, address, port and the
// protocol choice, of which HTTP is disabled). On 确定 the proxy is written at once.
#pragma once

#include <string>

#include "base/settings_store.h"
#include "host/dialog.h"
#include "kernel/server_settings.h"

namespace yilan::shell {

class CProxySettingsDialog : public host::Dialog {
 public:
  CProxySettingsDialog(base::SettingsStore& store, std::string section,
                       host::Window* parent = nullptr);

  // The proxy values of a section as stored, whether or not the proxy is in use.
  static kernel::ProxyEntry StoredProxy(const base::SettingsStore& store, std::string_view section);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  base::SettingsStore& store_;
  std::string section_;
};

}  // namespace yilan::shell
