#include "shell/operator_notice.h"

#include "base/gbk_codec.h"
#include "resources/shell_resource_ids.h"

namespace yilan::shell {

using namespace resources;

std::optional<std::vector<uint8_t>> OperatorNoticePacket(std::string_view gbk) {
  const size_t length = gbk.size();
  if (length < 1 || length > 0xFFFF) return std::nullopt;
  std::vector<uint8_t> packet = {
      0x00, 0x0C, 0, 0, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
  packet.insert(packet.end(), gbk.begin(), gbk.end());
  packet.push_back(0);
  return packet;
}

CNoticeDialog::CNoticeDialog(base::SettingsStore& store, host::Window* parent)
    : host::Dialog(kNoticeDialog, parent), store_(store) {}

bool CNoticeDialog::OnCommand(int id, int code) {
  if (id == IDC_NOTICE_LOAD) {
    SetItemText(IDC_NOTICE_TEXT, store_.ReadText("System", "NoticeText", ""));
    return true;
  }
  if (id == IDC_NOTICE_SAVE) {
    store_.WriteText("System", "NoticeText", GetItemText(IDC_NOTICE_TEXT));
    return true;
  }
  return host::Dialog::OnCommand(id, code);
}

void CNoticeDialog::OnOK() {
  text_ = base::Utf8ToGbk(GetItemText(IDC_NOTICE_TEXT));
  EndDialog(host::IDOK);
}

}  // namespace yilan::shell
