/*
 * Drives modal dialogs without a screen. Each test queues a script with Dialog::QueueModalScript,
 * and DoModal runs the next queued script against the open dialog. The script reads and changes
 * controls by id, and it closes the dialog by pressing buttons or calling EndDialog. ServerDialog
 * builds its controls from ServerTemplate, fills them in OnInitDialog, records every OnCommand
 * notification and checks the address on OK. This lets the tests show that notifications start
 * only after initialisation and that a refused OK keeps the modal loop running.
 * ScriptedMessageBoxes captures the boxes raised meanwhile, and the last test covers the message
 * box hook's answers and nesting.
 */
#include "host/dialog.h"

#include <gtest/gtest.h>

#include "host/message_box.h"
#include "host/resources.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

// Ids shared by the template, the ServerDialog handlers and the scripts; 4242, used below as an
// unknown id, is deliberately none of them.
constexpr int kName = 1001, kAddress = 1002, kPort = 1003, kSave = 1004, kServers = 1005;
constexpr int kHttp = 1006, kSocks = 1007, kAdd = 1008, kRows = 1009, kList = 1010;

// Each control entry lists id, kind, initial text, position and size, then optional style flags.
base::DialogTemplate ServerTemplate() {
  base::DialogTemplate t;
  t.id = 9001;
  // The tests compare the warning box's caption and the headless log entry with this caption, so
  // changing it changes those expectations.
  t.caption = "行情主站信息";
  t.cx = 200;
  t.cy = 120;
  // The starting states here are what the scripts assert: kHttp begins a group and is disabled,
  // kSocks starts checked, and the combo list is sorted.
  t.controls = {
      {base::IDC_STATIC, base::ControlKind::kStatic, "主站名称", 5, 5, 40, 8},
      {kName, base::ControlKind::kEdit, "", 50, 5, 100, 12, 0, 0, 40},
      {kAddress, base::ControlKind::kEdit, "", 50, 20, 100, 12},
      {kPort, base::ControlKind::kEdit, "8001", 50, 35, 40, 12, base::CS_NUMBER},
      {kSave, base::ControlKind::kCheck, "保存密码", 5, 50, 60, 10},
      {kHttp, base::ControlKind::kRadio, "HTTP", 70, 50, 30, 10,
       base::CS_GROUP | base::CS_DISABLED},
      {kSocks, base::ControlKind::kRadio, "Socks", 100, 50, 30, 10, base::CS_CHECKED},
      {kServers, base::ControlKind::kComboList, "", 5, 65, 100, 60, base::CS_SORTED},
      {kList, base::ControlKind::kListBox, "", 110, 65, 50, 40},
      {kRows, base::ControlKind::kListView, "", 5, 80, 100, 20},
      {kAdd, base::ControlKind::kButton, "增加", 5, 100, 30, 12},
      {IDOK, base::ControlKind::kDefaultButton, "确定", 100, 100, 40, 12},
      {IDCANCEL, base::ControlKind::kButton, "取消", 150, 100, 40, 12},
  };
  return t;
}

// Validates on OK like the system's dialogs: an empty address keeps the dialog open.
class ServerDialog : public Dialog {
 public:
  ServerDialog() : Dialog(ServerTemplate()) {}
  // Every (id, notification code) pair passed to OnCommand, in arrival order; the tests search it
  // after DoModal, when the dialog is already closed.
  std::vector<std::pair<int, int>> commands;
  std::string saved_address;
  // Stays -1 unless OnOK passed validation, so a real port here shows the OK went through.
  int saved_port = -1;

 protected:
  // Runs before any script. "b" then "a" go into the sorted combo, so "a" lands at index 0 and
  // selecting index 1 picks "b"; the first test also expects no EN_CHANGE for kName from this
  // SetItemText.
  bool OnInitDialog() override {
    SetItemText(kName, "上海");
    AddString(kServers, "b");
    AddString(kServers, "a");
    SetCurSel(kServers, 1);
    return true;
  }
  // Records the notification before handling it. Only the kAdd click is consumed here: it copies
  // the address edit into the combo.
  bool OnCommand(int id, int code) override {
    commands.emplace_back(id, code);
    if (id == kAdd && code == BN_CLICKED) {
      AddString(kServers, GetItemText(kAddress));
      return true;
    }
    return false;
  }
  // Returning without EndDialog leaves the modal loop running, so the script can correct the input
  // and press OK again; the box takes the dialog's caption.
  void OnOK() override {
    if (GetItemText(kAddress).empty()) {
      MessageBox("请输入主站的Internet地址!", Caption(), MB_OK | MB_ICONWARNING);
      return;
    }
    saved_address = GetItemText(kAddress);
    saved_port = GetItemInt(kPort);
    EndDialog(IDOK);
  }
};

class DialogTest : public ::testing::Test {
 protected:
  // Dialogs need the shared application to exist before they are built.
  void SetUp() override { testing::EnsureApplication(); }
};

TEST_F(DialogTest, ScriptDrivesTheModalLoopThroughValidationToOk) {
  // Captures every message box raised while in scope, so the warning from OnOK is recorded and
  // answered instead of waiting for a person.
  ScriptedMessageBoxes boxes;
  ServerDialog dlg;
  bool ran = false;
  // The script runs inside DoModal once the dialog is open and initialised; ran proves this dialog
  // consumed it.
  Dialog::QueueModalScript([&](Dialog& d) {
    ran = true;
    EXPECT_EQ(Dialog::ActiveModal(), &d);
    EXPECT_EQ(d.GetItemText(kName), "上海") << "OnInitDialog ran first";
    EXPECT_EQ(d.GetString(kServers, 0), "a") << "sorted combo";
    EXPECT_EQ(d.GetCurSel(kServers), 1);
    // OK with an empty address: a box, and the dialog stays open.
    EXPECT_TRUE(PressButton(IDOK));
    EXPECT_TRUE(d.IsOpen());
    ASSERT_EQ(boxes.Records().size(), 1u);
    EXPECT_EQ(boxes.Records()[0].text, "请输入主站的Internet地址!");
    EXPECT_EQ(boxes.Records()[0].caption, "行情主站信息");
    EXPECT_EQ(Dialog::ActiveModal(), &d) << "still the open modal dialog";
    // The free SetControlText reaches a control by id without the dialog reference, and it fails
    // for an id the dialog lacks.
    EXPECT_TRUE(SetControlText(kAddress, "127.0.0.1"));
    EXPECT_TRUE(SetControlText(kPort, "9001"));
    EXPECT_FALSE(SetControlText(4242, "x")) << "no such control";
    // Two entries from OnInitDialog plus the typed address gives 3.
    EXPECT_TRUE(d.PressButton(kAdd));
    EXPECT_EQ(d.GetCount(kServers), 3);
    // Validation passes now, so OnOK stores address and port and calls EndDialog(IDOK), which lets
    // DoModal return.
    EXPECT_TRUE(d.PressButton(IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(Dialog::ActiveModal(), nullptr);
  EXPECT_EQ(dlg.saved_address, "127.0.0.1");
  EXPECT_EQ(dlg.saved_port, 9001);
  // Still one box: the accepted OK raised none.
  EXPECT_EQ(boxes.Records().size(), 1u);
  // Edit changes notified while the script typed; the add click reached OnCommand.
  auto seen = [&](int id, int code) {
    return std::find(dlg.commands.begin(), dlg.commands.end(), std::make_pair(id, code)) !=
           dlg.commands.end();
  };
  EXPECT_TRUE(seen(kAddress, EN_CHANGE));
  EXPECT_TRUE(seen(kAdd, BN_CLICKED));
  EXPECT_TRUE(seen(IDOK, BN_CLICKED));
  // Filling controls in OnInitDialog sends no notifications; otherwise kName's EN_CHANGE would be
  // in the list.
  EXPECT_FALSE(seen(kName, EN_CHANGE)) << "no notifications while OnInitDialog fills controls";
}

TEST_F(DialogTest, ControlsByIdCheckRadioEnableListsAndListViews) {
  ServerDialog dlg;
  Dialog::QueueModalScript([&](Dialog& d) {
    // Check boxes toggle when pressed; disabled buttons refuse.
    EXPECT_FALSE(d.IsChecked(kSave));
    EXPECT_TRUE(d.PressButton(kSave));
    EXPECT_TRUE(d.IsChecked(kSave));
    // CS_DISABLED in the template keeps kHttp from being pressed until EnableItem.
    EXPECT_FALSE(d.IsItemEnabled(kHttp));
    EXPECT_FALSE(d.PressButton(kHttp));
    d.EnableItem(kHttp, true);
    EXPECT_TRUE(d.PressButton(kHttp));
    EXPECT_TRUE(d.IsChecked(kHttp));
    EXPECT_FALSE(d.IsChecked(kSocks)) << "radio buttons of one group exclude each other";
    // Checks the last id in the kHttp..kSocks range and clears the others.
    d.CheckRadioButton(kHttp, kSocks, kSocks);
    EXPECT_FALSE(d.IsChecked(kHttp));
    EXPECT_TRUE(d.IsChecked(kSocks));
    d.ShowItem(kAdd, false);
    EXPECT_FALSE(d.IsItemVisible(kAdd));
    // List box with item data and user choice.
    EXPECT_EQ(d.AddString(kList, "x"), 0);
    EXPECT_EQ(d.AddString(kList, "y"), 1);
    d.SetItemData(kList, 1, 77);
    EXPECT_EQ(d.GetItemData(kList, 1), 77);
    // -1 means nothing is selected yet.
    EXPECT_EQ(d.GetCurSel(kList), -1);
    // ChooseItem acts as a person's choice, which reaches OnCommand as LBN_SELCHANGE; the test
    // checks this after DoModal.
    EXPECT_TRUE(d.ChooseItem(kList, 1));
    EXPECT_EQ(d.GetCurSel(kList), 1);
    // The exact match ignores case: "Y" finds "y".
    EXPECT_EQ(d.FindStringExact(kList, "Y"), 1);
    EXPECT_TRUE(d.DeleteString(kList, 0));
    // Index 5 is out of range and is refused, leaving one entry.
    EXPECT_FALSE(d.DeleteString(kList, 5));
    EXPECT_EQ(d.GetCount(kList), 1);
    // List view.
    EXPECT_EQ(d.InsertColumn(kRows, 0, "名称", 60), 0);
    EXPECT_EQ(d.InsertColumn(kRows, 1, "地址", 80), 1);
    // -1 appends at row 0. Inserting at 0 then pushes the first row to index 1, as the reads of
    // row 1 confirm.
    EXPECT_EQ(d.InsertRow(kRows, -1, "上海"), 0);
    EXPECT_EQ(d.InsertRow(kRows, 0, "深圳"), 0);
    EXPECT_TRUE(d.SetRowText(kRows, 1, 1, "10.0.0.1"));
    EXPECT_EQ(d.GetRowText(kRows, 1, 0), "上海");
    EXPECT_EQ(d.GetRowText(kRows, 1, 1), "10.0.0.1");
    EXPECT_FALSE(d.SetRowText(kRows, 5, 0, "x"));
    EXPECT_TRUE(d.SetSelectedRow(kRows, 1));
    EXPECT_EQ(d.GetSelectedRow(kRows), 1);
    EXPECT_EQ(d.RowCount(kRows), 2);
    // Unknown ids read as nothing.
    EXPECT_EQ(d.GetItemText(4242), "");
    EXPECT_EQ(d.GetCurSel(4242), -1);
    // Cancel ends the modal loop with IDCANCEL.
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  const auto& c = dlg.commands;
  EXPECT_NE(std::find(c.begin(), c.end(), std::make_pair(kList, LBN_SELCHANGE)), c.end());
}

TEST_F(DialogTest, HeadlessDialogWithoutScriptEndsCancelledAndIsRecorded) {
  // The log of unanswered dialogs is process-wide, so the count is compared with its size before
  // this test.
  const size_t before = Dialog::HeadlessUnansweredDialogs().size();
  ServerDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(Dialog::HeadlessUnansweredDialogs().size(), before + 1);
  EXPECT_EQ(Dialog::HeadlessUnansweredDialogs().back(), "行情主站信息");
}

TEST_F(DialogTest, TemplatesFromResourcesAndMissingTemplates) {
  // No template has this id, so DoModal refuses with -1.
  Dialog missing(424242u);
  EXPECT_EQ(missing.DoModal(), -1);
  // Built from the template with id 104 in the resources; the script checks its caption and two
  // control ids.
  Dialog macd(104u);
  Dialog::QueueModalScript([](Dialog& d) {
    EXPECT_EQ(d.Caption(), "MACD技术指标参数修改");
    EXPECT_TRUE(d.HasControl(1002));
    EXPECT_TRUE(d.HasControl(1007));
    d.SetItemInt(1002, 12);
    EXPECT_EQ(d.GetItemInt(1002), 12);
    d.SetItemText(1003, "x");
    bool ok = true;
    // Text that is not a number reports failure through ok.
    d.GetItemInt(1003, &ok);
    EXPECT_FALSE(ok);
    d.PressButton(IDOK);
  });
  EXPECT_EQ(macd.DoModal(), IDOK);
  // The queue is empty again: the one queued script was consumed by macd.
  EXPECT_EQ(Dialog::PendingModalScripts(), 0u);
}

TEST_F(DialogTest, NestedModalDialogsTakeTheNextScript) {
  class Outer : public Dialog {
   public:
    Outer() : Dialog(ServerTemplate()) {}
    int inner_result = 0;

   protected:
    // Opens a second modal dialog from inside the outer command handler. It takes the next queued
    // script, so scripts must be queued in the order the dialogs open.
    bool OnCommand(int id, int code) override {
      if (id != kAdd || code != BN_CLICKED) return false;
      ServerDialog inner;
      inner_result = inner.DoModal();
      return true;
    }
  };
  Outer outer;
  Dialog::QueueModalScript([](Dialog& d) {
    d.PressButton(kAdd);  // opens the inner dialog, which runs the second script
    // Once the inner dialog has ended, the outer one is the active modal again.
    EXPECT_EQ(Dialog::ActiveModal(), &d);
    d.PressButton(IDOK);
  });
  // Taken by the inner ServerDialog: it fills the address so the inner OnOK accepts and returns
  // IDOK.
  Dialog::QueueModalScript([](Dialog& d) {
    SetControlText(kAddress, "a.example");
    d.PressButton(IDOK);
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(outer.inner_result, IDOK);
}

TEST(MessageBoxHook, ScriptedAnswersThenDefaultsAndHeadlessLog) {
  testing::EnsureApplication();
  struct Case {
    unsigned flags;
    int expected_default;
  };
  // Default answers: the first button unless MB_DEFBUTTON2 or MB_DEFBUTTON3 picks another. For
  // example, MB_YESNOCANCEL | MB_DEFBUTTON3 gives IDCANCEL.
  for (const Case& c :
       {Case{MB_OK, IDOK}, Case{MB_YESNO, IDYES}, Case{MB_OKCANCEL, IDOK},
        Case{MB_YESNO | MB_DEFBUTTON2, IDNO}, Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}}) {
    EXPECT_EQ(DefaultAnswer(c.flags), c.expected_default) << c.flags;
  }
  {
    ScriptedMessageBoxes boxes;
    // Queued answers are used in order. Once the queue is empty a box gets its default answer,
    // here IDYES for MB_YESNO.
    boxes.QueueAnswer(IDNO);
    EXPECT_EQ(MessageBox("确定要退出吗?", "退出", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox("再来一次", "退出", MB_YESNO), IDYES) << "queue empty: default";
    // MessageBoxGbk takes encoded bytes; the record checked below holds the converted text.
    EXPECT_EQ(MessageBoxGbk("\xC9\xCF\xD6\xA4", "", MB_OK), IDOK);
    ASSERT_EQ(boxes.Records().size(), 3u);
    EXPECT_EQ(boxes.Records()[0].answer, IDNO);
    EXPECT_EQ(boxes.Records()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes.Records()[2].text, "上证");
    {
      // An inner capture takes over while it lives. After it ends, the outer one records again, so
      // the outer count goes from 3 to 4.
      ScriptedMessageBoxes inner;
      MessageBox("内层", "", MB_OK);
      EXPECT_EQ(inner.Records().size(), 1u);
    }
    MessageBox("外层", "", MB_OK);
    EXPECT_EQ(boxes.Records().size(), 4u) << "the outer script is back after the inner one";
  }
  // With no capture in place, boxes go to a process-wide headless log and get the default answer:
  // MB_DEFBUTTON2 on OK/Cancel gives IDCANCEL.
  const size_t before = HeadlessMessageBoxes().size();
  EXPECT_EQ(MessageBox("无人应答", "提示", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  ASSERT_EQ(HeadlessMessageBoxes().size(), before + 1);
  EXPECT_EQ(HeadlessMessageBoxes().back().text, "无人应答");
}

}  // namespace
}  // namespace yilan::host
