// The user stock dialog driven through the scripted-dialog hooks: opening with a stored list,
// both list modes and the search, add and remove, delete all, save, and the close rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_store.h"
#include "host/application.h"
#include "host/beep.h"
#include "host/message_box.h"
#include "host/virtual_keys.h"
#include "resources/tools_resource_ids.h"
#include "support/test_application.h"
#include "tools/code_table_fixture.h"
#include "tools/stored_list.h"
#include "tools/user_stock_dialog.h"

namespace yilan::tools {
namespace {

namespace fs = std::filesystem;
using namespace resources;

using support::EnsureApplication;

class UserStockDialogTest : public ::testing::Test {
 protected:
  UserStockDialogTest()
      : path_(fs::temp_directory_path() /
              ("yilan-userstock-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini")),
        store_(path_.string()),
        table_(testing::MakeCodeTable()) {
    EnsureApplication();
  }
  ~UserStockDialogTest() override { fs::remove(path_); }

  // Runs the dialog with `script` as the user's actions; returns DoModal's result.
  // Unless the script closes the dialog itself (`closes`), it is ended with -7 afterwards.
  int Run(std::function<void(CUserStockDialog&)> script, bool closes = false) {
    CUserStockDialog dialog(&table_, store_);
    host::Dialog::QueueModalScript([&script, closes](host::Dialog& d) {
      auto& self = static_cast<CUserStockDialog&>(d);
      script(self);
      if (!closes) d.EndDialog(-7);
    });
    return dialog.DoModal();
  }

  std::vector<std::string> Entries(host::Dialog& d, int id) {
    std::vector<std::string> out;
    for (int i = 0; i < d.GetCount(id); ++i) out.push_back(d.GetString(id, i));
    return out;
  }

  fs::path path_;
  base::SettingsStore store_;
  protocol::CodeTable table_;
};

TEST_F(UserStockDialogTest, OpensWithTheStoredListAndAbbreviations) {
  WriteStoredList(store_, kUserStockList,
                  std::vector<StoredItem>{{"沪股1", "60000117"}, {"旧股", "1234"}});
  const int result = Run([&](CUserStockDialog& d) {
    EXPECT_EQ(d.Caption(), "设定用户自选股");
    EXPECT_TRUE(d.by_abbreviation());
    EXPECT_TRUE(d.IsChecked(IDC_USERSTOCK_BY_ABBREVIATION));
    EXPECT_FALSE(d.IsItemEnabled(IDC_USERSTOCK_SAVE));
    EXPECT_TRUE(d.IsItemEnabled(IDC_USERSTOCK_DELETE_ALL));
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(d.GetCount(IDC_USERSTOCK_ALL_LIST), table_.size());
    // A two-letter abbreviation is padded to four with spaces.
    EXPECT_GE(d.FindStringExact(IDC_USERSTOCK_ALL_LIST, "GN  \t国农"), 0);
    // The unknown item is still listed, its code padded, its type 0.
    EXPECT_EQ(Entries(d, IDC_USERSTOCK_USER_LIST),
              (std::vector<std::string>{"600001\t沪股1", "1234  \t旧股"}));
    EXPECT_EQ(d.GetItemData(IDC_USERSTOCK_USER_LIST, 0), 0x11);
    EXPECT_EQ(d.GetItemData(IDC_USERSTOCK_USER_LIST, 1), 0);
    EXPECT_EQ(d.GetCurSel(IDC_USERSTOCK_USER_LIST), 0);
    EXPECT_NE(d.FocusedItem(), IDC_USERSTOCK_SEARCH);
    EXPECT_EQ(d.GetDefID(), IDC_USERSTOCK_IDLE);
    // The dialog's own OK does not close it, nor does Enter away from the search box.
    d.HandleCommand(host::IDOK, host::BN_CLICKED);
    EXPECT_TRUE(d.IsOpen());
    d.SetItemFocus(IDC_USERSTOCK_USER_LIST);
    EXPECT_TRUE(d.PressKey(host::VK_RETURN));
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(d.GetCount(IDC_USERSTOCK_USER_LIST), 2);
  });
  EXPECT_EQ(result, -7);
}

TEST_F(UserStockDialogTest, SearchSelectsByAbbreviationAndByCode) {
  Run([&](CUserStockDialog& d) {
    auto selected = [&] {
      return d.GetString(IDC_USERSTOCK_ALL_LIST, d.GetCurSel(IDC_USERSTOCK_ALL_LIST));
    };
    d.SetItemText(IDC_USERSTOCK_SEARCH, "hac");  // scrolled to the top...
    EXPECT_EQ(selected(), "HAC \t沪股2");
    EXPECT_EQ(d.GetTopIndex(IDC_USERSTOCK_ALL_LIST), d.GetCurSel(IDC_USERSTOCK_ALL_LIST));
    d.SetItemText(IDC_USERSTOCK_SEARCH, "gn");  // ...while the first entry is only selected
    EXPECT_EQ(selected(), "GN  \t国农");
    EXPECT_EQ(d.GetCurSel(IDC_USERSTOCK_ALL_LIST), 0);
    EXPECT_EQ(d.GetTopIndex(IDC_USERSTOCK_ALL_LIST), 0) << "brought into view";
    d.SetItemText(IDC_USERSTOCK_SEARCH, "gzyh");  // an exact match is scrolled to the top
    EXPECT_EQ(selected(), "GZYH\t国债一号");
    EXPECT_EQ(d.GetTopIndex(IDC_USERSTOCK_ALL_LIST), d.GetCurSel(IDC_USERSTOCK_ALL_LIST));
    d.SetItemText(IDC_USERSTOCK_SEARCH, "hbc");  // HBC: the abbreviation of 沪股28
    EXPECT_EQ(selected(), "HBC \t沪股28");
    EXPECT_EQ(d.GetTopIndex(IDC_USERSTOCK_ALL_LIST), d.GetCurSel(IDC_USERSTOCK_ALL_LIST));
    d.SetItemText(IDC_USERSTOCK_SEARCH, "hz");  // after every H.. entry: the next one
    EXPECT_EQ(selected().substr(0, 4), "PAYH");
    EXPECT_EQ(d.GetTopIndex(IDC_USERSTOCK_ALL_LIST), d.GetCurSel(IDC_USERSTOCK_ALL_LIST));

    // By code: the list is rebuilt, the box emptied and limited to six characters; it has the
    // focus, so Enter would add.
    ASSERT_TRUE(d.PressButton(IDC_USERSTOCK_BY_CODE));
    EXPECT_TRUE(d.by_code());
    EXPECT_EQ(d.GetItemText(IDC_USERSTOCK_SEARCH), "");
    EXPECT_EQ(d.FocusedItem(), IDC_USERSTOCK_SEARCH);
    EXPECT_EQ(d.GetDefID(), IDC_USERSTOCK_ADD);
    EXPECT_EQ(d.GetTopIndex(IDC_USERSTOCK_ALL_LIST), 0);
    EXPECT_EQ(d.GetCount(IDC_USERSTOCK_ALL_LIST), table_.size());
    d.SetItemText(IDC_USERSTOCK_SEARCH, "60001");
    EXPECT_EQ(selected(), "600010\t沪股10");
    d.SetItemText(IDC_USERSTOCK_SEARCH, "900901");
    EXPECT_EQ(selected(), "900901\t云赛Ｂ股");
    // Choosing the active mode again changes nothing.
    ASSERT_TRUE(d.PressButton(IDC_USERSTOCK_BY_CODE));
    EXPECT_EQ(d.GetItemText(IDC_USERSTOCK_SEARCH), "900901");
    ASSERT_TRUE(d.PressButton(IDC_USERSTOCK_BY_ABBREVIATION));
    EXPECT_TRUE(d.by_abbreviation());
    d.SetItemText(IDC_USERSTOCK_SEARCH, "wkab");  // limited to four: "WKAB" after "WKA "
    EXPECT_EQ(selected(), "WKB \t万科Ｂ");
  });
}

TEST_F(UserStockDialogTest, AddRemoveAndSave) {
  host::ScriptedMessageBoxes boxes;
  int beeps = 0;
  const host::BeepHandler previous = host::SetBeepHandler([&beeps] { ++beeps; });
  WriteStoredList(store_, kUserStockList, std::vector<StoredItem>{{"旧股", "1234"}});
  Run([&](CUserStockDialog& d) {
    // Remove without a selection beeps.
    d.SetCurSel(IDC_USERSTOCK_USER_LIST, -1);
    d.HandleCommand(IDC_USERSTOCK_USER_LIST, host::LBN_DBLCLK);
    EXPECT_EQ(beeps, 1);
    // Add without a selection beeps too: Enter in the search box presses the hidden add button.
    d.SetItemFocus(IDC_USERSTOCK_SEARCH);
    EXPECT_EQ(d.GetDefID(), IDC_USERSTOCK_ADD);
    EXPECT_TRUE(d.PressKey(host::VK_RETURN));
    EXPECT_EQ(beeps, 2);
    EXPECT_FALSE(d.modified());

    d.SetItemText(IDC_USERSTOCK_SEARCH, "payh");
    ASSERT_TRUE(d.PressKey(host::VK_RETURN));  // adds the entry the search selected
    EXPECT_EQ(d.GetItemText(IDC_USERSTOCK_SEARCH), "");
    EXPECT_TRUE(d.modified());
    EXPECT_TRUE(d.IsItemEnabled(IDC_USERSTOCK_SAVE));
    // The same security again: a message, nothing added.
    d.HandleCommand(IDC_USERSTOCK_ALL_LIST, host::LBN_DBLCLK);
    ASSERT_EQ(boxes.Records().size(), 1u);
    EXPECT_EQ(boxes.Records()[0].text, "平安银行 已在用户自选股列表中");
    EXPECT_EQ(Entries(d, IDC_USERSTOCK_USER_LIST),
              (std::vector<std::string>{"1234  \t旧股", "000001\t平安银行"}));
    // Away from the search box Enter presses the idle button: nothing is added.
    d.SetItemText(IDC_USERSTOCK_SEARCH, "wka");
    d.SetItemFocus(IDC_USERSTOCK_ALL_LIST);
    EXPECT_EQ(d.GetDefID(), IDC_USERSTOCK_IDLE);
    EXPECT_TRUE(d.PressKey(host::VK_RETURN));
    EXPECT_EQ(d.GetCount(IDC_USERSTOCK_USER_LIST), 2);
    EXPECT_EQ(boxes.Records().size(), 1u);
    EXPECT_EQ(beeps, 2);

    d.SetItemText(IDC_USERSTOCK_SEARCH, "yssb");  // no exact match: the next entry
    d.SetItemText(IDC_USERSTOCK_SEARCH, "ysbg");
    d.HandleCommand(IDC_USERSTOCK_ALL_LIST, host::LBN_DBLCLK);
    // Remove the first entry by double click.
    d.SetCurSel(IDC_USERSTOCK_USER_LIST, 0);
    d.HandleCommand(IDC_USERSTOCK_USER_LIST, host::LBN_DBLCLK);
    ASSERT_TRUE(d.PressButton(IDC_USERSTOCK_SAVE));
    EXPECT_FALSE(d.modified());
    EXPECT_FALSE(d.IsItemEnabled(IDC_USERSTOCK_SAVE));
  });
  host::SetBeepHandler(previous);
  const std::vector<StoredItem> want = {{"平安银行", "00000133"}, {"云赛Ｂ股", "90090118"}};
  EXPECT_EQ(ReadStoredList(store_, kUserStockList), want);
  EXPECT_EQ(store_.ReadText(kUserStockList, "旧股"), "1234");  // left behind, not listed
}

TEST_F(UserStockDialogTest, ItemWithoutTypeIsSavedWithTypeZero) {
  WriteStoredList(store_, kUserStockList, std::vector<StoredItem>{{"旧股", "1234"}});
  Run([&](CUserStockDialog& d) {
    d.SetItemText(IDC_USERSTOCK_SEARCH, "wka");
    d.HandleCommand(IDC_USERSTOCK_ALL_LIST, host::LBN_DBLCLK);
    d.PressButton(IDC_USERSTOCK_SAVE);
  });
  const std::vector<StoredItem> want = {{"旧股", "1234  0"}, {"万科Ａ", "00000233"}};
  EXPECT_EQ(ReadStoredList(store_, kUserStockList), want);
}

TEST_F(UserStockDialogTest, DeleteAllAndTheCloseQuestion) {
  host::ScriptedMessageBoxes boxes;
  WriteStoredList(store_, kUserStockList,
                  std::vector<StoredItem>{{"沪股1", "60000117"}, {"沪股2", "60000217"}});
  boxes.QueueAnswer(host::IDNO);      // delete all? no
  boxes.QueueAnswer(host::IDYES);     // delete all? yes
  boxes.QueueAnswer(host::IDCANCEL);  // save before closing? cancel: stays open
  boxes.QueueAnswer(host::IDNO);      // save before closing? no: closes unsaved
  const int result = Run(
      [&](CUserStockDialog& d) {
        ASSERT_TRUE(d.PressButton(IDC_USERSTOCK_DELETE_ALL));
        EXPECT_EQ(d.GetCount(IDC_USERSTOCK_USER_LIST), 2);
        EXPECT_FALSE(d.modified());
        ASSERT_TRUE(d.PressButton(IDC_USERSTOCK_DELETE_ALL));
        EXPECT_EQ(d.GetCount(IDC_USERSTOCK_USER_LIST), 0);
        EXPECT_TRUE(d.modified());
        EXPECT_FALSE(d.IsItemEnabled(IDC_USERSTOCK_DELETE_ALL));
        ASSERT_TRUE(d.PressButton(IDC_USERSTOCK_CLOSE));
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.GetCount(IDC_USERSTOCK_USER_LIST), 0);
        ASSERT_TRUE(d.PressButton(host::IDCANCEL));
      },
      /*closes=*/true);
  EXPECT_EQ(result, host::IDCANCEL);
  ASSERT_EQ(boxes.Records().size(), 4u);
  EXPECT_EQ(boxes.Records()[0].text, "真的要删除所有板块股\n设定么？");
  EXPECT_EQ(boxes.Records()[2].text, "用户股设定已经改变。\n想保存设定么？");
  EXPECT_EQ(boxes.Records()[2].flags & host::MB_TYPEMASK, host::MB_YESNOCANCEL);
  EXPECT_EQ(ReadStoredList(store_, kUserStockList).size(), 2u);  // not saved
}

TEST_F(UserStockDialogTest, CloseWithYesSavesAnEmptyList) {
  host::ScriptedMessageBoxes boxes;
  WriteStoredList(store_, kUserStockList, std::vector<StoredItem>{{"沪股1", "60000117"}});
  boxes.QueueAnswer(host::IDYES);  // delete all
  boxes.QueueAnswer(host::IDYES);  // save
  const int result = Run(
      [&](CUserStockDialog& d) {
        d.PressButton(IDC_USERSTOCK_DELETE_ALL);
        d.PressButton(IDC_USERSTOCK_CLOSE);
      },
      /*closes=*/true);
  EXPECT_EQ(result, host::IDOK);
  EXPECT_EQ(store_.ReadInt(kUserStockList, "ItemNum", -1), 0);
  EXPECT_EQ(store_.ReadText(kUserStockList, "AllItem", "?"), "");
}

TEST_F(UserStockDialogTest, WithoutACodeTableTheListIsEmpty) {
  CUserStockDialog dialog(nullptr, store_);
  host::Dialog::QueueModalScript([](host::Dialog& d) {
    EXPECT_EQ(d.GetCount(IDC_USERSTOCK_ALL_LIST), 0);
    d.SetItemText(IDC_USERSTOCK_SEARCH, "abc");  // nothing to search
    EXPECT_EQ(d.GetCurSel(IDC_USERSTOCK_ALL_LIST), -1);
    d.PressButton(IDC_USERSTOCK_CLOSE);
  });
  EXPECT_EQ(dialog.DoModal(), host::IDOK);
}

}  // namespace
}  // namespace yilan::tools
