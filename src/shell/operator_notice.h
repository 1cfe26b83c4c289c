// The operator notice (command 32908, editions that show visitor counts): the dialog
// "通知消息输入" whose text goes to the server as request 0x0C00 (protocol/operator_notice.h).
#pragma once

#include <string>

#include "base/settings_store.h"
#include "host/dialog.h"
#include "protocol/operator_notice.h"

namespace yilan::shell {

// Edit box and "读 取" (the text kept last), "保 存" (keep the text), "发 送" (OK), "取 消".
// The kept text lives in System\NoticeText.
class CNoticeDialog : public host::Dialog {
 public:
  explicit CNoticeDialog(base::SettingsStore& store, host::Window* parent = nullptr);
  // The text to send (GBK), set by "发 送".
  const std::string& text() const { return text_; }

 protected:
  bool OnCommand(int id, int code) override;
  void OnOK() override;

 private:
  base::SettingsStore& store_;
  std::string text_;
};

}  // namespace yilan::shell
