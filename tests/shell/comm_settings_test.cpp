// The communication settings dialog and its sub-dialogs, the login dialog's 通讯设置 button and
// the risk disclosure, driven as a person would through the host's scripted dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/application.h"
#include "host/component.h"
#include "host/dialog.h"
#include "host/file_chooser.h"
#include "host/message_box.h"
#include "kernel/kernel.h"
#include "kernel/secure_proxy/secure_proxy.h"
#include "kernel/server_settings.h"
#include "resources/shell_resource_ids.h"
#include "shell/comm_settings_dialog.h"
#include "shell/port_field.h"
#include "shell/proxy_settings_dialog.h"
#include "shell/risk_disclosure_dialog.h"
#include "shell/server_info_dialog.h"
#include "shell/shell_dialogs.h"
#include "shell_test_app.h"
#include "test_certificates.h"

namespace yilan::shell {
namespace {

using namespace resources;
using host::Dialog;
using kernel::ValueName;

// Section under which the fixture writes and reads its servers, accounts, dial and proxy values.
constexpr std::string_view kQuote = "HQ_Server";

// Each test gets its own settings file and a message-box recorder. Dialogs are driven by scripts
// queued with Dialog::QueueModalScript; the next modal dialog to open takes the next script and
// runs it while it is open.
class CommSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    // The directory is named after the running test, so tests never share a settings file.
    // remove_all clears anything left by an earlier run before the directory is made again.
    dir_ = std::filesystem::temp_directory_path() /
           ("yilan-comm-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<base::SettingsStore>((dir_ / "settings.ini").string());
    // While this recorder exists, message boxes are recorded instead of shown; Boxes() reads them
    // back.
    boxes_ = std::make_unique<host::ScriptedMessageBoxes>();
  }
  void TearDown() override {
    // A script queued for a sub-dialog that never opened would otherwise go unnoticed, so a
    // leftover script fails the test.
    ASSERT_EQ(Dialog::PendingModalScripts(), 0u) << "a queued dialog script never ran";
    boxes_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Three servers; server 1 has a stored password.
  void ThreeServers() {
    for (int n = 0; n < 3; ++n) {
      kernel::ServerEntry e;
      e.name = "主站" + std::to_string(n);
      e.address = "10.0.0." + std::to_string(n + 1);
      e.port = 8001 + n;
      kernel::WriteServer(*store_, kQuote, n, e);
    }
    kernel::SetServerCount(*store_, kQuote, 3);
    kernel::SetCurrentServer(*store_, kQuote, 1);
    kernel::WriteAccount(*store_, kQuote, 0, "user0", false, "");
    kernel::WriteAccount(*store_, kQuote, 1, "user1", true, "pw1");
    kernel::WriteAccount(*store_, kQuote, 2, "user2", false, "");
  }

  // The script is queued before the dialog is built, so DoModal runs it. The result is the id the
  // script closed the dialog with.
  int Run(std::function<void(Dialog&)> script) {
    Dialog::QueueModalScript(std::move(script));
    CCommSettingsDialog dialog(*store_, std::string(kQuote));
    return dialog.DoModal();
  }

  // Each recorded box becomes "caption|text", in the order shown, so a whole sequence can be
  // compared against one vector.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& r : boxes_->Records()) out.push_back(r.caption + "|" + r.text);
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<base::SettingsStore> store_;
  std::unique_ptr<host::ScriptedMessageBoxes> boxes_;
};

TEST_F(CommSettingsTest, OpeningShowsServersAccountDialAndProxyState) {
  ThreeServers();
  store_->WriteInt(kQuote, "UseDial", 1);
  store_->WriteText(kQuote, "DialEntry", "拨号连接");
  // Entries read "name(address)". The selection is current server 1, and its account, saved
  // password, dial flag and dial entry fill the fields.
  const int result = Run([](Dialog& d) {
    ASSERT_EQ(d.GetCount(IDC_COMM_SERVER), 3);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 0), "主站0(10.0.0.1)");
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 2), "主站2(10.0.0.3)");
    EXPECT_EQ(d.GetCurSel(IDC_COMM_SERVER), 1);
    EXPECT_EQ(d.GetItemText(IDC_COMM_USER), "user1");
    EXPECT_EQ(d.GetItemText(IDC_COMM_PASSWORD), "pw1");
    EXPECT_TRUE(d.IsChecked(IDC_COMM_SAVE));
    EXPECT_TRUE(d.IsChecked(IDC_COMM_DIAL));
    EXPECT_EQ(d.GetString(IDC_COMM_DIAL_ENTRY, d.GetCurSel(IDC_COMM_DIAL_ENTRY)), "拨号连接");
    // The proxy's 设置 follows its check box.
    EXPECT_FALSE(d.IsChecked(IDC_COMM_PROXY));
    EXPECT_FALSE(d.IsItemEnabled(IDC_COMM_PROXY_SET));
    // Each press toggles the proxy check box, and the enabled state of 设置 is checked after each
    // toggle.
    EXPECT_TRUE(d.PressButton(IDC_COMM_PROXY));
    EXPECT_TRUE(d.IsItemEnabled(IDC_COMM_PROXY_SET));
    EXPECT_TRUE(d.PressButton(IDC_COMM_PROXY));
    EXPECT_FALSE(d.IsItemEnabled(IDC_COMM_PROXY_SET));
    d.PressButton(host::IDCANCEL);
  });
  EXPECT_EQ(result, host::IDCANCEL);
}

TEST_F(CommSettingsTest, SelectingAnotherServerSavesTheAccountAndLoadsTheNext) {
  ThreeServers();
  // The edited account belongs to server 1. Switching to server 2 must write it to the store
  // before server 2's fields are loaded.
  const int result = Run([](Dialog& d) {
    d.SetItemText(IDC_COMM_USER, "user1b");
    d.SetItemText(IDC_COMM_PASSWORD, "pw1b");
    ASSERT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 2));
    EXPECT_EQ(d.GetItemText(IDC_COMM_USER), "user2");
    // Server 2 saves no password, so the field is cleared rather than keeping pw1b.
    EXPECT_EQ(d.GetItemText(IDC_COMM_PASSWORD), "") << "no stored password: field cleared";
    EXPECT_FALSE(d.IsChecked(IDC_COMM_SAVE));
    d.PressButton(host::IDCANCEL);
  });
  EXPECT_EQ(result, host::IDCANCEL);
  // The account is read after the dialog was cancelled: the save made when the selection changed
  // is not undone by 取消.
  const kernel::AccountEntry a = kernel::ReadAccount(*store_, kQuote, 1);
  EXPECT_EQ(a.user, "user1b");
  EXPECT_TRUE(a.save_password);
  EXPECT_EQ(a.password, "pw1b");
}

TEST_F(CommSettingsTest, AddValidatesThenWritesServerAtTheEnd) {
  ThreeServers();
  const int result = Run([this](Dialog& d) {
    // This script is for the server-info dialog that 增加 opens. It is queued before the press so
    // that dialog's DoModal takes it.
    Dialog::QueueModalScript([this](Dialog& info) {
      EXPECT_EQ(info.Caption(), "行情主站信息");
      EXPECT_EQ(info.GetItemText(IDC_SERVER_PORT), "8001") << "port preset";
      // An empty address is rejected first: a box is shown and the dialog stays open.
      info.PressButton(host::IDOK);  // no address
      EXPECT_TRUE(info.IsOpen());
      info.SetItemText(IDC_SERVER_ADDRESS, "hq.example.com");
      // With an address now given, the port is checked next; "-5" is refused with the second box.
      info.SetItemText(IDC_SERVER_PORT, "-5");
      info.PressButton(host::IDOK);
      EXPECT_TRUE(info.IsOpen());
      // Both boxes carry the info dialog's caption, in the order address, then port.
      EXPECT_EQ(Boxes(), (std::vector<std::string>{"行情主站信息|请输入主站的Internet地址!",
                                                   "行情主站信息|请输入监听端口号!"}));
      info.SetItemText(IDC_SERVER_NAME, "新主站");
      info.SetItemText(IDC_SERVER_PORT, "8001");
      info.PressButton(host::IDOK);
    });
    d.PressButton(IDC_COMM_ADD);
    // The new server goes after servers 0..2, at index 3, and the selection is not moved to it.
    ASSERT_EQ(d.GetCount(IDC_COMM_SERVER), 4);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 3), "新主站(hq.example.com)");
    EXPECT_EQ(d.GetCurSel(IDC_COMM_SERVER), 1) << "the selection stays";
    d.PressButton(host::IDCANCEL);
  });
  EXPECT_EQ(result, host::IDCANCEL);
  // Written at once, with the defaults of a new server.
  EXPECT_EQ(kernel::ServerCount(*store_, kQuote), 4);
  const auto s = kernel::ReadServer(*store_, kQuote, 3);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "新主站");
  EXPECT_EQ(s->port, 8001);
  // A server added through the dialog gets flags 0 and no protocol kind.
  EXPECT_EQ(s->flags, 0);
  EXPECT_EQ(s->protocol_kind, "");
}

TEST_F(CommSettingsTest, EditRewritesTheSelectedServerAndCancelChangesNothing) {
  ThreeServers();
  // ValueName fills the number 1 into the value name, so server 1 is stored with protocol kind
  // SSL.
  store_->WriteText(kQuote, ValueName("%s_CryptProtocol%d", 1), "SSL");
  Run([](Dialog& d) {
    Dialog::QueueModalScript([](Dialog& info) {
      EXPECT_EQ(info.GetItemText(IDC_SERVER_NAME), "主站1");
      EXPECT_EQ(info.GetItemText(IDC_SERVER_ADDRESS), "10.0.0.2");
      EXPECT_EQ(info.GetItemText(IDC_SERVER_PORT), "8002");
      info.SetItemText(IDC_SERVER_ADDRESS, "10.9.9.9");
      // 取消 in the info dialog leaves both the list entry and the store unchanged; the next line
      // checks the entry.
      info.PressButton(host::IDCANCEL);
    });
    d.PressButton(IDC_COMM_EDIT);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 1), "主站1(10.0.0.2)");
    Dialog::QueueModalScript([](Dialog& info) {
      info.SetItemText(IDC_SERVER_ADDRESS, "10.9.9.9");
      info.SetItemText(IDC_SERVER_PORT, "9000");
      info.PressButton(host::IDOK);
    });
    // This time 确定 rewrites entry 1 in place and keeps it selected.
    d.PressButton(IDC_COMM_EDIT);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 1), "主站1(10.9.9.9)");
    EXPECT_EQ(d.GetCurSel(IDC_COMM_SERVER), 1);
    d.PressButton(host::IDCANCEL);
  });
  // Read after the main dialog was cancelled, so the edit was written when the info dialog closed.
  const auto s = kernel::ReadServer(*store_, kQuote, 1);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->address, "10.9.9.9");
  EXPECT_EQ(s->port, 9000);
  // The info dialog has no protocol field, and rewriting the server must carry the stored kind
  // over.
  EXPECT_EQ(s->protocol_kind, "SSL") << "the protocol kind survives an edit";
}

TEST_F(CommSettingsTest, ServerInfoMarksAServerSslAndKeepsOtherKinds) {
  ThreeServers();
  store_->WriteText(kQuote, ValueName("%s_CryptProtocol%d", 1), "SSL");
  store_->WriteText(kQuote, ValueName("%s_CryptProtocol%d", 2), "PLAINTEXT");
  struct Case {
    int server;
    bool shown_checked;
    bool check;
    const char* stored;
  } cases[] = {{0, false, true, "SSL"}, {1, true, false, ""}, {2, false, false, "PLAINTEXT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    // Each case runs in a fresh dialog. c is captured by reference, which holds because the loop
    // variable outlives the synchronous Run call.
    Run([&c](Dialog& d) {
      ASSERT_TRUE(d.ChooseItem(IDC_COMM_SERVER, c.server));
      Dialog::QueueModalScript([&c](Dialog& info) {
        EXPECT_EQ(info.IsChecked(IDC_SERVER_SSL), c.shown_checked);
        info.CheckButton(IDC_SERVER_SSL, c.check);
        info.PressButton(host::IDOK);
      });
      d.PressButton(IDC_COMM_EDIT);
      // The certificate buttons are re-enabled or disabled right after the edit, from the kind
      // just set, without choosing the server again.
      EXPECT_EQ(d.IsItemEnabled(IDC_COMM_CA_CERT), c.check) << "the buttons follow the kind";
      d.PressButton(host::IDCANCEL);
    });
    // The stored kind is read after the main dialog was cancelled, so the SSL box is written when
    // the info dialog's 确定 is pressed.
    EXPECT_EQ(kernel::ReadServerValues(*store_, kQuote, c.server).protocol_kind, c.stored);
  }
}

TEST_F(CommSettingsTest, CertificateButtonsServeSslServersThroughTheRelay) {
  yilan::support::TestCertificates pki;
  // TestCertificates makes its keys and certificates with the openssl command.
  ASSERT_TRUE(pki.ok()) << "the openssl command is needed";
  ThreeServers();
  store_->WriteText(kQuote, ValueName("%s_CryptProtocol%d", 1), "SSL");
  std::vector<std::string> asked;
  std::string chosen;
  // Stands in for the file chooser: it records each title asked for and answers with whatever
  // chosen holds at that moment. An empty answer acts as cancel.
  host::SetFileChooserHandler([&](std::string_view title) {
    asked.emplace_back(title);
    return chosen;
  });
  // The relay keeps its files under the test directory, in ssl/. Its file chooser goes through
  // host::ChooseFile, so the handler above answers it.
  kernel::SecureProxyOptions options;
  options.config_dir = dir_.string();
  options.choose_file = [](std::string_view title) { return host::ChooseFile(title); };
  kernel::RegisterSecureProxy(options);
  const std::filesystem::path ssl = dir_ / "ssl";
  const int result = Run([&](Dialog& d) {
    // Server 1 is selected and marked SSL; server 0 is not.
    EXPECT_TRUE(d.IsItemEnabled(IDC_COMM_CA_CERT));
    EXPECT_TRUE(d.IsItemEnabled(IDC_COMM_NEW_CERT));
    EXPECT_TRUE(d.IsItemEnabled(IDC_COMM_CLIENT_CERT));
    ASSERT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 0));
    EXPECT_FALSE(d.IsItemEnabled(IDC_COMM_CA_CERT));
    EXPECT_FALSE(d.IsItemEnabled(IDC_COMM_CLIENT_CERT));
    ASSERT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 1));

    // An empty answer imports nothing and reports 没有导入 CA 证书。
    chosen = "";  // cancelled
    d.PressButton(IDC_COMM_CA_CERT);
    EXPECT_FALSE(std::filesystem::exists(ssl / "ca.pem"));
    chosen = pki.Pem("ca");
    d.PressButton(IDC_COMM_CA_CERT);
    EXPECT_TRUE(std::filesystem::exists(ssl / "ca.pem"));
    // 新证书 asks for no file, which is why asked holds only three titles. It writes a new key and a
    // certificate request.
    d.PressButton(IDC_COMM_NEW_CERT);
    EXPECT_TRUE(std::filesystem::exists(ssl / "client.key"));
    EXPECT_TRUE(std::filesystem::exists(ssl / "client.csr"));
    // A certificate of another key is refused.
    chosen = pki.Pem("client");
    d.PressButton(IDC_COMM_CLIENT_CERT);
    EXPECT_FALSE(std::filesystem::exists(ssl / "client.pem"));
    // On 确定 this check box is stored as SSLSystemStore=1.
    d.CheckButton(IDC_COMM_SYSTEM_STORE, true);
    d.PressButton(host::IDOK);
  });
  // The handler captures locals of this test, so it is cleared before they go out of scope.
  host::SetFileChooserHandler({});
  EXPECT_EQ(result, host::IDOK);
  EXPECT_EQ(asked, (std::vector<std::string>{"CA 证书", "CA 证书", "客户证书"}));
  EXPECT_EQ(
      Boxes(),
      (std::vector<std::string>{
          "通讯设置|没有导入 CA 证书。", "通讯设置|CA 证书已导入。",
          "通讯设置|已生成新的密钥和证书申请(ssl/client.csr)，请把证书申请交给证书颁发机构签发。",
          "通讯设置|没有导入客户证书：证书与密钥不符或文件无效。"}));
  EXPECT_EQ(store_->ReadInt(kQuote, "SSLSystemStore", 0), 1);

  // Without the component the buttons say so.
  host::RegisterComponent(kernel::kSecureProxyName, {});
  Run([](Dialog& d) {
    d.PressButton(IDC_COMM_CA_CERT);
    d.PressButton(host::IDCANCEL);
  });
  EXPECT_EQ(Boxes().back(), "通讯设置|" + std::string(kernel::kSecureProxyMissing));
}

TEST_F(CommSettingsTest, DeleteMovesLaterServersAndAccountsDown) {
  ThreeServers();
  Run([](Dialog& d) {
    // Deleting the selected server 0 moves servers 1 and 2 and their accounts down by one. The
    // selection lands on entry 0, the former server 1, and its account.
    ASSERT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 0));
    d.PressButton(IDC_COMM_DELETE);
    ASSERT_EQ(d.GetCount(IDC_COMM_SERVER), 2);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 0), "主站1(10.0.0.2)");
    EXPECT_EQ(d.GetCurSel(IDC_COMM_SERVER), 0);
    EXPECT_EQ(d.GetItemText(IDC_COMM_USER), "user1") << "the account fields follow";
    EXPECT_EQ(d.GetItemText(IDC_COMM_PASSWORD), "pw1");
    d.PressButton(host::IDOK);
  });
  EXPECT_EQ(kernel::ServerCount(*store_, kQuote), 2);
  EXPECT_EQ(kernel::ReadServer(*store_, kQuote, 0)->name, "主站1");
  EXPECT_EQ(kernel::ReadServer(*store_, kQuote, 1)->name, "主站2");
  // Nothing is left under the old last number: ReadServer finds no server 2.
  EXPECT_FALSE(kernel::ReadServer(*store_, kQuote, 2));
  EXPECT_EQ(kernel::ReadAccount(*store_, kQuote, 0).user, "user1");
  EXPECT_EQ(kernel::ReadAccount(*store_, kQuote, 1).user, "user2");
  // The old last account slot is removed too, rather than left as a copy of the account moved
  // down.
  EXPECT_FALSE(store_->HasValue(kQuote, ValueName("%s_UserID%d", 2)));
  // 确定 writes the selected entry's number, which is now 0.
  EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 0);
}

TEST_F(CommSettingsTest, OkNeedsASelectionThenWritesEverything) {
  ThreeServers();
  // Server number 10000 matches no entry, so the list opens with no selection, -1.
  kernel::SetCurrentServer(*store_, kQuote, 10000);  // the one-shot start server: not listed
  // The proxy starts in use, so the single press later turns it off.
  store_->WriteInt(kQuote, ValueName("%s_UseProxy"), 1);
  const int result = Run([this](Dialog& d) {
    EXPECT_EQ(d.GetCurSel(IDC_COMM_SERVER), -1);
    // Without a selection, 确定 shows a box and the dialog stays open.
    d.PressButton(host::IDOK);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"通讯设置|请选择一主站!"});
    ASSERT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 2));
    d.SetItemText(IDC_COMM_USER, "carol");
    d.SetItemText(IDC_COMM_PASSWORD, "pw2");
    d.CheckButton(IDC_COMM_SAVE, true);
    d.CheckButton(IDC_COMM_DIAL, false);
    d.PressButton(IDC_COMM_PROXY);  // off
    d.PressButton(host::IDOK);
  });
  EXPECT_EQ(result, host::IDOK);
  EXPECT_EQ(kernel::ServerCount(*store_, kQuote), 3);
  EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 2);
  const kernel::AccountEntry a = kernel::ReadAccount(*store_, kQuote, 2);
  EXPECT_EQ(a.user, "carol");
  EXPECT_EQ(a.password, "pw2");
  // The default of -1 tells a stored 0 apart from a missing value.
  EXPECT_EQ(store_->ReadInt(kQuote, "UseDial", -1), 0);
  EXPECT_EQ(store_->ReadInt(kQuote, ValueName("%s_UseProxy"), -1), 0);
}

// Server 1 lost its address (a hand edit, or a list written by an older version): it does not
// exist for the kernel, but its number is taken. Entries must stay server numbers, or 增加
// overwrites a stored server and 确定 makes the wrong one current.
TEST_F(CommSettingsTest, AServerWithoutAddressKeepsItsNumberInTheList) {
  ThreeServers();
  // Removing the address value leaves server 1's name, port and account in the store.
  store_->RemoveValue(kQuote, ValueName("%s_Address%d", 1));
  const int result = Run([this](Dialog& d) {
    EXPECT_EQ(d.GetCount(IDC_COMM_SERVER), 3);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 1), "主站1") << "shown by its name";
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 2), "主站2(10.0.0.3)");
    EXPECT_EQ(d.GetCurSel(IDC_COMM_SERVER), 1) << "the current server, address or not";
    EXPECT_EQ(d.GetItemText(IDC_COMM_USER), "user1");
    Dialog::QueueModalScript([](Dialog& info) {
      info.SetItemText(IDC_SERVER_NAME, "新主站");
      info.SetItemText(IDC_SERVER_ADDRESS, "10.0.0.9");
      info.PressButton(host::IDOK);
    });
    // The added server must take number 3, the next after the stored count, not the gap left by
    // server 1.
    d.PressButton(IDC_COMM_ADD);
    EXPECT_EQ(d.GetCount(IDC_COMM_SERVER), 4);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 3), "新主站(10.0.0.9)");
    // 设置 gives the server without an address one.
    Dialog::QueueModalScript([](Dialog& info) {
      EXPECT_EQ(info.GetItemText(IDC_SERVER_NAME), "主站1");
      EXPECT_EQ(info.GetItemText(IDC_SERVER_ADDRESS), "");
      EXPECT_EQ(info.GetItemText(IDC_SERVER_PORT), "8002");
      info.SetItemText(IDC_SERVER_ADDRESS, "10.0.0.5");
      info.PressButton(host::IDOK);
    });
    // 设置 opens server 1 with an empty address, and giving it one turns its entry back into
    // "name(address)".
    d.PressButton(IDC_COMM_EDIT);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 1), "主站1(10.0.0.5)");
    // Entry 2 is server number 2 here because server 1 keeps its entry; the account loaded comes
    // from that number.
    EXPECT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 2));
    EXPECT_EQ(d.GetItemText(IDC_COMM_USER), "user2") << "server 2's account";
    d.SetItemText(IDC_COMM_USER, "user2b");
    d.PressButton(host::IDOK);
  });
  EXPECT_EQ(result, host::IDOK);
  EXPECT_EQ(kernel::ServerCount(*store_, kQuote), 4);
  // 确定 writes the selected entry's server number, 2.
  EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 2);
  const char* names[] = {"主站0", "主站1", "主站2", "新主站"};
  const char* addresses[] = {"10.0.0.1", "10.0.0.5", "10.0.0.3", "10.0.0.9"};
  // Each of the four numbers now holds the server expected there, including the address given
  // through 设置.
  for (int n = 0; n < 4; ++n) {
    const auto s = kernel::ReadServer(*store_, kQuote, n);
    ASSERT_TRUE(s) << n;
    EXPECT_EQ(s->name, names[n]);
    EXPECT_EQ(s->address, addresses[n]);
  }
  EXPECT_EQ(kernel::ReadAccount(*store_, kQuote, 1).user, "user1");
  EXPECT_EQ(kernel::ReadAccount(*store_, kQuote, 2).user, "user2b");
}

TEST_F(CommSettingsTest, DeletingBelowAServerWithoutAddressKeepsNumbers) {
  ThreeServers();
  // Server 1 has no address. Deleting server 0 must still move both servers 1 and 2 down by one.
  store_->RemoveValue(kQuote, ValueName("%s_Address%d", 1));
  Run([](Dialog& d) {
    EXPECT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 0));
    d.PressButton(IDC_COMM_DELETE);
    EXPECT_EQ(d.GetCount(IDC_COMM_SERVER), 2);
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 0), "主站1");
    EXPECT_EQ(d.GetString(IDC_COMM_SERVER, 1), "主站2(10.0.0.3)");
    EXPECT_TRUE(d.ChooseItem(IDC_COMM_SERVER, 1));
    // Entry 1 is now server 2, renumbered as 1, and its account moved with it.
    EXPECT_EQ(d.GetItemText(IDC_COMM_USER), "user2");
    d.PressButton(host::IDOK);
  });
  EXPECT_EQ(kernel::ServerCount(*store_, kQuote), 2);
  EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 1);
  EXPECT_EQ(kernel::ReadServer(*store_, kQuote, 1)->name, "主站2");
}

TEST_F(CommSettingsTest, EmptyListClosesWithOk) {
  // With no servers, 确定 needs no selection and ends the dialog with no box.
  const int result = Run([](Dialog& d) {
    EXPECT_EQ(d.GetCount(IDC_COMM_SERVER), 0);
    d.PressButton(host::IDOK);
  });
  EXPECT_EQ(result, host::IDOK);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(kernel::ServerCount(*store_, kQuote), 0);
}

TEST_F(CommSettingsTest, ProxyDialogValidatesWritesAtOnceAndKeepsHttpDisabled) {
  ThreeServers();
  store_->WriteText(kQuote, ValueName("%s_ProxyAddr"), "old.proxy");
  const int result = Run([this](Dialog& d) {
    // The proxy starts unchecked, with no UseProxy value stored. This press checks it so that 设置
    // can be pressed.
    d.PressButton(IDC_COMM_PROXY);
    Dialog::QueueModalScript([this](Dialog& p) {
      EXPECT_EQ(p.Caption(), "设置代理服务器");
      EXPECT_EQ(p.GetItemText(IDC_PROXY_ADDRESS), "old.proxy");
      // No port is stored, and the field opens at 1080.
      EXPECT_EQ(p.GetItemText(IDC_PROXY_PORT), "1080");
      EXPECT_FALSE(p.IsItemEnabled(IDC_PROXY_HTTP));
      // The HTTP option is disabled, so pressing it has no effect and PressButton reports false.
      EXPECT_FALSE(p.PressButton(IDC_PROXY_HTTP));
      EXPECT_TRUE(p.IsChecked(IDC_PROXY_SOCKS));
      // An empty address makes the first box. The dialog stays open and the port is never checked
      // for it.
      p.SetItemText(IDC_PROXY_ADDRESS, "");
      p.PressButton(host::IDOK);
      p.SetItemText(IDC_PROXY_ADDRESS, "proxy.example.com");
      // Each bad port adds one box and keeps the dialog open. "70000" is above 65535 and "80x" has
      // trailing text, so all five boxes are one address box and four port boxes.
      for (const char* bad : {"-1", "", "70000", "80x"}) {
        p.SetItemText(IDC_PROXY_PORT, bad);
        p.PressButton(host::IDOK);
        EXPECT_TRUE(p.IsOpen()) << bad;
      }
      EXPECT_EQ(boxes_->Records().size(), 5u);
      EXPECT_EQ(boxes_->Records()[0].text, "请输入代理服务器的Internet地址!");
      EXPECT_EQ(boxes_->Records()[1].text, "请输入代理服务器的监听端口号!");
      p.SetItemText(IDC_PROXY_PORT, "3128");
      p.SetItemText(IDC_PROXY_USER, "pu");
      p.SetItemText(IDC_PROXY_PASSWORD, "pp");
      p.PressButton(host::IDOK);
    });
    // Opens the proxy dialog, which runs the script queued above.
    d.PressButton(IDC_COMM_PROXY_SET);
    // Written at once, before the main dialog's 确定.
    const auto proxy = kernel::ReadProxy(*store_, kQuote);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->address, "proxy.example.com");
    EXPECT_EQ(proxy->port, 3128);
    EXPECT_EQ(proxy->password, "pp");
    EXPECT_EQ(proxy->type, 0);
    d.PressButton(host::IDOK);
  });
  EXPECT_EQ(result, host::IDOK);
  const auto proxy = kernel::ReadProxy(*store_, kQuote);
  ASSERT_TRUE(proxy) << "checked: the proxy stays in use";
  EXPECT_EQ(proxy->user, "pu");
  EXPECT_EQ(proxy->password, "pp");
}

// ParsePortField accepts 0 through 65535 with blanks around the number, so " 80 " gives 80.
// "65536", "-1", "", "12a" and "999999" give no port.
TEST(PortField, AcceptsOnlyPortNumbers) {
  struct Case {
    const char* text;
    std::optional<int> port;
  };
  for (const Case& c :
       {Case{"8001", 8001}, Case{" 80 ", 80}, Case{"0", 0}, Case{"65535", 65535},
        Case{"65536", std::nullopt}, Case{"-1", std::nullopt}, Case{"", std::nullopt},
        Case{"12a", std::nullopt}, Case{"999999", std::nullopt}}) {
    EXPECT_EQ(ParsePortField(c.text), c.port) << c.text;
  }
}

TEST_F(CommSettingsTest, LoginDialogOpensSettingsAndReloadsAccountAndServers) {
  ThreeServers();
  // The fields start with values different from the store's, so the checks below show that the
  // dialog reloads from the store.
  LoginFields fields{"old", "oldpw", false, false};
  // Three scripts are nested: the login dialog's, then the settings dialog's, queued before 通讯设置
  // is pressed, then the info dialog's, queued before 增加 is pressed. Each is taken by the next
  // dialog to open.
  Dialog::QueueModalScript([this](Dialog& login) {
    EXPECT_EQ(login.GetCount(IDC_LOGIN_SERVER), 3);
    Dialog::QueueModalScript([](Dialog& settings) {
      EXPECT_EQ(settings.Caption(), "通讯设置");
      Dialog::QueueModalScript([](Dialog& info) {
        info.SetItemText(IDC_SERVER_NAME, "加的");
        info.SetItemText(IDC_SERVER_ADDRESS, "1.2.3.4");
        info.PressButton(host::IDOK);
      });
      settings.PressButton(IDC_COMM_ADD);
      settings.PressButton(host::IDOK);
    });
    store_->WriteText(kQuote, "UID", "fromstore");
    store_->WriteInt(kQuote, "SavePwd", 1);
    // The password is stored encoded, and the login field shows it decoded as storedpw.
    store_->WriteText(kQuote, "PWD", kernel::EncodePassword("storedpw"));
    // The account is written to the store before the press, so the reload that follows the
    // settings dialog must read it.
    login.PressButton(IDC_LOGIN_SETTINGS);
    EXPECT_EQ(login.GetCount(IDC_LOGIN_SERVER), 4) << "server list refilled";
    EXPECT_EQ(login.GetItemText(IDC_LOGIN_USER), "fromstore");
    EXPECT_EQ(login.GetItemText(IDC_LOGIN_PASSWORD), "storedpw");
    login.PressButton(host::IDCANCEL);
  });
  CLoginDialog login(*store_, fields, nullptr);
  EXPECT_EQ(login.DoModal(), host::IDCANCEL);
}

TEST_F(CommSettingsTest, RiskDisclosureRule) {
  // Blank text: nothing at all.
  EXPECT_EQ(ShowRiskDisclosure(*store_, "   ", true), RiskResult::kNothingToShow);
  // No main window and "do not show again": not shown.
  store_->WriteInt("System", "RiskNotShow", 1);
  EXPECT_EQ(ShowRiskDisclosure(*store_, "风险", false), RiskResult::kNotShown);
  // With a main window it shows; 我明白 stores the check box.
  Dialog::QueueModalScript([](Dialog& d) {
    EXPECT_EQ(d.Caption(), "网上交易风险揭示书");
    EXPECT_EQ(d.GetItemText(IDC_RISK_TEXT), "风险 文本") << "blanks around removed";
    EXPECT_TRUE(d.IsChecked(IDC_RISK_NOT_AGAIN));
    d.PressButton(IDC_RISK_NOT_AGAIN);
    d.PressButton(host::IDOK);
  });
  EXPECT_EQ(ShowRiskDisclosure(*store_, "  风险 文本 ", true), RiskResult::kUnderstood);
  EXPECT_EQ(store_->ReadInt("System", "RiskNotShow", -1), 0);
  // Closed without 我明白: a failure, nothing stored.
  Dialog::QueueModalScript([](Dialog& d) {
    // RiskNotShow is 0 now, so the dialog shows even without a main window. The check box is set
    // and then the dialog is closed with IDCANCEL, which stores nothing.
    d.PressButton(IDC_RISK_NOT_AGAIN);
    d.EndDialog(host::IDCANCEL);
  });
  EXPECT_EQ(ShowRiskDisclosure(*store_, "风险", false), RiskResult::kClosed);
  EXPECT_EQ(store_->ReadInt("System", "RiskNotShow", -1), 0);
}

// The login dialog lists only servers with an address, so its entries are matched by the
// number they carry: the selection shows the server 确定 connects to, and choosing an entry
// makes its server current.
TEST_F(CommSettingsTest, LoginServerListFollowsServerNumbers) {
  ThreeServers();
  // Without an address server 1 is not listed in the login dialog, so its two entries are servers
  // 0 and 2.
  store_->RemoveValue(kQuote, ValueName("%s_Address%d", 1));
  kernel::SetCurrentServer(*store_, kQuote, 2);
  LoginFields fields{"u", "p", false, false};
  auto run_login = [&](std::function<void(Dialog&)> script) {
    Dialog::QueueModalScript(std::move(script));
    CLoginDialog login(*store_, fields, nullptr);
    return login.DoModal();
  };
  run_login([this](Dialog& login) {
    EXPECT_EQ(login.GetCount(IDC_LOGIN_SERVER), 2);
    EXPECT_EQ(login.GetDroppedWidth(IDC_LOGIN_SERVER), 290);
    // The stored current server 2 is found through the number its entry carries, which is entry 1.
    EXPECT_EQ(login.GetString(IDC_LOGIN_SERVER, login.GetCurSel(IDC_LOGIN_SERVER)),
              "主站2(10.0.0.3)");
    // Choosing an entry writes its server number as current at once, before 确定.
    EXPECT_TRUE(login.ChooseItem(IDC_LOGIN_SERVER, 0));
    EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 0);
    EXPECT_TRUE(login.ChooseItem(IDC_LOGIN_SERVER, 1));
    EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 2) << "entry 1 is server 2";
    login.PressButton(host::IDCANCEL);
  });

  // After a start with parameters the current server is number 10000: it is listed and
  // selected, and 确定 keeps it.
  kernel::WriteServer(*store_, kQuote, 10000, {"启动", "127.0.0.1", 9000, "", "", 0});
  kernel::SetCurrentServer(*store_, kQuote, 10000);
  EXPECT_EQ(run_login([](Dialog& login) {
              EXPECT_EQ(login.GetCount(IDC_LOGIN_SERVER), 3);
              EXPECT_EQ(login.GetString(IDC_LOGIN_SERVER, login.GetCurSel(IDC_LOGIN_SERVER)),
                        "启动(127.0.0.1)");
              login.PressButton(host::IDOK);
            }),
            host::IDOK);
  EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 10000);

  // A current number naming no server: the first entry is shown, and 确定 makes it current.
  kernel::SetCurrentServer(*store_, kQuote, 7);
  EXPECT_EQ(run_login([](Dialog& login) {
              EXPECT_EQ(login.GetCurSel(IDC_LOGIN_SERVER), 0);
              login.PressButton(host::IDOK);
            }),
            host::IDOK);
  EXPECT_EQ(kernel::CurrentServer(*store_, kQuote), 0);
}

}  // namespace
}  // namespace yilan::shell
