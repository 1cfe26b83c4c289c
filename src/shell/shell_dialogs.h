// The session's dialogs: the login dialog "登录到行情主站", the progress window "连接到主站" and
// the message window "紧急公告".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/settings_store.h"
#include "host/dialog.h"
#include "shell/session_view.h"

namespace yilan::shell {

class CLoginDialog : public host::Dialog {
 public:
  CLoginDialog(base::SettingsStore& store, LoginFields& fields, host::Window* parent);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override;

 private:
  void FillServers();
  // Makes the selected entry's server the current one.
  void StoreCurrentServer();
  void OpenCommSettings();
  base::SettingsStore& store_;
  LoginFields& fields_;
};

class CProgressWindow : public host::Dialog {
 public:
  // `abort` closes the quote channel; `closed` reports the window's own close.
  CProgressWindow(host::Window* parent, std::function<void()> abort, std::function<void()> closed);
  void SetText(std::string_view utf8);
  void ShowBar();
  void SetFraction(double fraction);

 protected:
  bool OnCommand(int id, int code) override;
  void OnCancel() override;

 private:
  std::function<void()> abort_;
  std::function<void()> closed_;
  bool aborted_ = false;
};

class CMessageWindow : public host::Dialog {
 public:
  CMessageWindow(host::Window* parent, std::string_view text, std::string_view caption);
  const std::string& text() const { return text_; }

 protected:
  bool OnInitDialog() override;

 private:
  std::string text_;
  std::string caption_;
};

}  // namespace yilan::shell
