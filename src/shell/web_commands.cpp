/*
 * Turns the web menu commands into opened addresses. OpenCompanyWeb and OpenOtherWeb build the
 * address from settings, the session and the active page. Both hand it to OpenBrowser, which
 * validates and rewrites the stored browser position, looks up the command's menu caption, records
 * the address and the request, and opens it.
 */
#include "shell/web_commands.h"

#include <cstdio>
#include <string_view>

#include "base/gbk_codec.h"
#include "host/resources.h"
#include "host/web_browser.h"
#include "pages/framework/base_page_view.h"
#include "shell/main_frame.h"
#include "shell/shell_strings.h"

namespace yilan::shell {

namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // Each search resumes after the inserted text, so a replacement that contains `what` is not
  // replaced again: replacing "$A$" with "x$A$" in "$A$" gives "x$A$" and stops.
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// The menu text of a command in the main menu (the browser caption), or empty.
std::string MenuText(const std::vector<base::MenuItem>& items, unsigned id) {
  for (const base::MenuItem& item : items) {
    if (item.IsPopup()) {
      std::string found = MenuText(item.popup, id);
      if (!found.empty()) return found;
    } else if (item.command == id) {
      // Text from the first tab on is cut off; an item without a tab keeps its whole text.
      return item.text.substr(0, item.text.find('\t'));
    }
  }
  return {};
}

}  // namespace

WebCommands::WebCommands(CMainFrame& frame, base::SettingsStore& store)
    : frame_(frame), store_(store) {}

void WebCommands::OpenBrowser(const std::string& url, unsigned id) {
  // The browser window's place is still kept as it was, so an older settings file stays valid.
  int left = 0, top = 0, right = 0, bottom = 0;
  const std::string position = store_.ReadText("System", "HtmlPosition", "");
  // A missing, malformed, empty or inverted rectangle falls back to the main frame's window
  // rectangle; either way the value is written back, so the next read finds four valid numbers.
  if (std::sscanf(position.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4 ||
      right <= left || bottom <= top) {
    const host::Rect r = frame_.WindowRect();
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", left, top, right, bottom);
  store_.WriteText("System", "HtmlPosition", text);
  const base::MenuTemplate* menu = host::LoadMenu(2);
  const std::string caption = menu ? MenuText(menu->items, id) : std::string();
  web_addresses_.push_back(url);
  frame_.pages().RecordRequest("Web " + caption + " " + url);
  host::OpenWebAddress(url);
}

void WebCommands::OpenCompanyWeb() {
  const int cur = store_.ReadInt("HQ_Server", "TCP/IP_Cur_Server", 0);
  const std::string address =
      store_.ReadText("HQ_Server", "TCP/IP_Address" + std::to_string(cur), "");
  OpenBrowser("http://" + address + ":" + base::GbkToUtf8(frame_.session().first_web_address()),
              kCmdCompanyWeb);
}

void WebCommands::OpenOtherWeb(unsigned id) {
  std::string text = store_.ReadText("OtherWeb", std::to_string(id), "");
  const std::string root = text.substr(0, text.find('\\'));
  if (root == "HKEY_LOCAL_MACHINE" || root == "HKEY_CURRENT_USER") {
    // Each '*' is replaced by the first subkey of the path before it, with trailing backslashes
    // dropped; each search starts again from the front, so stars are filled left to right.
    for (size_t star = text.find('*'); star != std::string::npos; star = text.find('*')) {
      std::string path = text.substr(0, star);
      while (!path.empty() && path.back() == '\\') path.pop_back();
      const std::vector<std::string> keys = store_.SubKeys(path);
      if (keys.empty()) {
        frame_.session_view().ShowMessageBox("读注册表信息错误", strings::kAppTitle);
        return;
      }
      text.replace(star, 1, keys.front());
    }
  }
  const Session& session = frame_.session();
  ReplaceAll(text, "$UID$", session.user_id());
  ReplaceAll(text, "$PWD$", session.password());
  pages::CBasePageView* active = frame_.ActiveView();
  ReplaceAll(text, "$CODE$", active ? active->descriptor().code.Text() : std::string());
  // The placeholders are filled before this check, so ids below kCmdFirstBrowserWeb and empty
  // texts stop here after the registry lookups and open nothing.
  if (id < kCmdFirstBrowserWeb || text.empty()) return;
  OpenBrowser(text, id);
}

}  // namespace yilan::shell
