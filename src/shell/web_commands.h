// WebCommands: the menu commands that open web pages (the listed company's details and the
// OtherWeb items), with their addresses filled in from the session and the active page.
#pragma once

#include <string>
#include <vector>

#include "base/settings_store.h"

namespace yilan::shell {

class CMainFrame;

class WebCommands {
 public:
  WebCommands(CMainFrame& frame, base::SettingsStore& store);
  WebCommands(const WebCommands&) = delete;
  WebCommands& operator=(const WebCommands&) = delete;

  // 上市公司详细资料: the current server's address with the first web address of the login.
  void OpenCompanyWeb();
  // An OtherWeb item: its stored text with registry paths and $UID$, $PWD$, $CODE$ filled in;
  // only the items from kCmdFirstBrowserWeb up open a page.
  void OpenOtherWeb(unsigned id);
  // Web addresses opened since start-up.
  const std::vector<std::string>& web_addresses() const { return web_addresses_; }

 private:
  void OpenBrowser(const std::string& url, unsigned id);

  CMainFrame& frame_;
  base::SettingsStore& store_;
  std::vector<std::string> web_addresses_;
};

}  // namespace yilan::shell
