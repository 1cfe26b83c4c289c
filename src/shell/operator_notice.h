// The operator notice (command 32908, editions that show visitor counts): the dialog
// "通知消息输入" and the request 0x0C00 that carries the text to the server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_store.h"
#include "host/dialog.h"

namespace yilan::shell {

// 0x0C00 with sequence 0, byte 3 0, the text's length L (16 bits), then the GBK text and its
// NUL: L + 7 bytes. None for an empty text or one whose length does not fit 16 bits.
std::optional<std::vector<uint8_t>> OperatorNoticePacket(std::string_view gbk);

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
