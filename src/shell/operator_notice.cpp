/*
 * Dialog for the operator notice: Load and Save move the text between the edit box and
 * System\NoticeText in the store; OK converts the edit text to GBK into `text_` and ends with
 * `IDOK`.
 */
#include "shell/operator_notice.h"

#include "base/gbk_codec.h"
#include "resources/shell_resource_ids.h"

namespace yilan::shell {

using namespace resources;

CNoticeDialog::CNoticeDialog(base::SettingsStore& store, host::Window* parent)
    : host::Dialog(kNoticeDialog, parent), store_(store) {}

bool CNoticeDialog::OnCommand(int id, int code) {
  if (id == IDC_NOTICE_LOAD) {
    // Nothing stored yet loads an empty text.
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
  // Only here is the text converted to GBK; the stored text is kept as the edit box gives it.
  text_ = base::Utf8ToGbk(GetItemText(IDC_NOTICE_TEXT));
  EndDialog(host::IDOK);
}

}  // namespace yilan::shell
