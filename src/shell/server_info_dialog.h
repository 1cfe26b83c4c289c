// CServerInfoDialog: the dialog "行情主站信息" that adds or edits one quote server (name,
// Internet address, port).
#pragma once

#include "host/dialog.h"
#include "kernel/server_settings.h"

namespace yilan::shell {

class CServerInfoDialog : public host::Dialog {
 public:
  // `entry` prefills the fields; on IDOK it holds what was entered (other fields unchanged).
  CServerInfoDialog(kernel::ServerEntry& entry, host::Window* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  kernel::ServerEntry& entry_;
};

}  // namespace yilan::shell
