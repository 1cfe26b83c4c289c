/*
 * Checks the resource lookups by number and by name: strings in UTF-8 and GBK, a menu, a dialog,
 * bitmap and icon sizes, and cursors. Each lookup also gets an unknown id, which must give an
 * empty string, a null pointer or an empty optional rather than failing. The second group installs
 * a replaceable popup-menu handler that chooses an item. It then checks that the owner window gets
 * the chosen command only after the event loop runs.
 */
#include "host/resources.h"

#include <gtest/gtest.h>

#include "host/cursor.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

TEST(Resources, StringsByNumber) {
  // Each case pairs a string id with its expected UTF-8 text, so the ids can be checked in one
  // loop.
  struct Case {
    unsigned id;
    const char* text;
  };
  for (const Case& c : {
           Case{337, "Connection established"},
           Case{339, "HTTP代理服务器无法连接目的主机<%s:%d>。"},
           Case{341, "SOCKS代理服务器拒绝服务：用户ID不一致。"},
           Case{353, "200 OK"},
           Case{356, "无法验证客户证书的状态"},
           Case{57344, "弈澜网上股票交易分析系统 V3.20"},
           Case{57666, "123"},
           Case{57668, "   "},
           Case{122, "个股即时分析"},
       }) {
    // Streaming the id into the failure message shows which entry differed.
    EXPECT_EQ(LoadString(c.id), c.text) << c.id;
  }
  // The proxy request string is kept whole, with its format specifiers and CRLF line ends exactly
  // as stored.
  EXPECT_EQ(LoadString(338),
            "CONNECT %s:%d HTTP/1.0\r\nUser-Agent: Mozilla/4.0\r\nHost: %s\r\nProxy-Connection: "
            "Keep-Alive\r\n\r\n");
  // The same entry as case 122 also loads in its stored GBK form, given here as raw bytes.
  EXPECT_EQ(LoadStringGbk(122), "\xB8\xF6\xB9\xC9\xBC\xB4\xCA\xB1\xB7\xD6\xCE\xF6");
  // FindString separates an absent entry from a present one. Id 1 is absent, yet LoadString still
  // returns an empty string for it, while 57668, which holds only blanks, is found.
  EXPECT_FALSE(FindString(1).has_value());
  EXPECT_EQ(LoadString(1), "");
  EXPECT_TRUE(FindString(57668).has_value()) << "a blank string exists";
}

TEST(Resources, MenusDialogsImagesAndCursors) {
  testing::EnsureApplication();
  const base::MenuTemplate* page_menu = LoadMenu(120);
  ASSERT_NE(page_menu, nullptr);
  ASSERT_EQ(page_menu->items.size(), 1u);
  // Menu 120 has a single top-level item, and its popup holds the real entries: an
  // accelerator-marked command first, then a separator.
  const auto& items = page_menu->items[0].popup;
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].text, "返回[&B]");
  EXPECT_EQ(items[0].command, 32896u);
  EXPECT_TRUE(items[1].IsSeparator());
  EXPECT_EQ(LoadMenu(7777), nullptr);

  const base::DialogTemplate* macd = LoadDialog(104);
  ASSERT_NE(macd, nullptr);
  EXPECT_EQ(macd->caption, "MACD技术指标参数修改");
  EXPECT_EQ(macd->cx, 124);
  EXPECT_EQ(LoadDialog(7777), nullptr);

  // Sizes come back as optional values, so an unknown id is an empty optional, not a zero size.
  EXPECT_EQ(BitmapSize(220), (Size{320, 120})) << "the splash";
  EXPECT_EQ(BitmapSize(215), (Size{24, 24}));
  EXPECT_FALSE(BitmapSize(7777).has_value());
  EXPECT_EQ(IconSize(102u), (Size{12, 12}));
  // Icons are found either by number or by name, and an empty name finds nothing.
  EXPECT_TRUE(IconSize("CODED").has_value());
  EXPECT_FALSE(IconSize("").has_value());
  for (unsigned id : {123u, 136u, 200u, 201u, 202u, 204u, 1002u}) {
    EXPECT_TRUE(LoadCursor(id).has_value()) << id;
  }
  EXPECT_FALSE(LoadCursor(7777).has_value());
}

}  // namespace
}  // namespace yilan::host

#include "host/application.h"
#include "host/popup_menu.h"
#include "host/window.h"

namespace yilan::host {
namespace {

// Records every command id in arrival order and reports each one handled.
class CommandWindow : public Window {
 public:
  std::vector<unsigned> commands;

 protected:
  bool OnCommand(unsigned id, unsigned) override {
    commands.push_back(id);
    return true;
  }
};

TEST(PopupMenu, HandlerChoosesAndTheOwnerGetsTheCommand) {
  testing::EnsureApplication();
  CommandWindow owner;
  ASSERT_TRUE(owner.Create(nullptr, {0, 0, 50, 50}, WindowKind::kTopLevel));
  const base::MenuTemplate* menu = LoadMenu(120);
  ASSERT_NE(menu, nullptr);
  // Headless with no handler: dismissed.
  EXPECT_EQ(TrackPopupMenu(menu->items, {5, 5}, owner), 0u);
  std::vector<unsigned> checked_seen;
  // SetPopupMenuHandler returns the handler it replaces, so it can be put back below. The handler
  // gets the items and a state query and returns the chosen command.
  auto previous = SetPopupMenuHandler(
      [&](const std::vector<base::MenuItem>& items, const MenuStateQuery& state) -> unsigned {
        // Entries with command 0 are skipped; the state of every other entry is asked through the
        // query passed to TrackPopupMenu.
        for (const base::MenuItem& item : items[0].popup) {
          if (item.command != 0 && state(item.command).checked)
            checked_seen.push_back(item.command);
        }
        return 32915;  // 直线
      });
  // This query marks only 32916 as checked and every entry as enabled, so checked_seen should end
  // up holding only 32916.
  const unsigned chosen = TrackPopupMenu(menu->items, {5, 5}, owner, [](unsigned cmd) {
    return MenuItemState{cmd == 32916, true};
  });
  // Restored before the checks so that later tests see the earlier handler.
  SetPopupMenuHandler(previous);
  EXPECT_EQ(chosen, 32915u);
  EXPECT_EQ(checked_seen, std::vector<unsigned>{32916});
  // The choice is posted to the owner, so OnCommand runs only when ProcessEvents drains the queue.
  EXPECT_TRUE(owner.commands.empty()) << "posted, not sent";
  Application::ProcessEvents();
  EXPECT_EQ(owner.commands, std::vector<unsigned>{32915});
}

}  // namespace
}  // namespace yilan::host
