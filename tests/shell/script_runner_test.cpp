// The script runner's command table: which lines it accepts and how it names what a refused line
// wants, the key names with modifiers, and the frame's description with the tool windows and
// list-view rows a dump shows.
#include "shell/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame_fixture.h"
#include "host/dialog.h"
#include "host/message_box.h"
#include "host/virtual_keys.h"
#include "kernel/clx_notification.h"
#include "pages/framework/json_writer.h"
#include "shell/main_frame.h"
#include "shell_test_app.h"

namespace yilan::shell {
namespace {

namespace fs = std::filesystem;

TEST(ScriptKeys, NamesAndModifiers) {
  struct Case {
    const char* text;
    unsigned vk;
    unsigned modifiers;
  };
  const Case good[] = {
      {"Enter", host::VK_RETURN, 0},
      {"Ctrl+Left", host::VK_LEFT, host::MOD_CONTROL},
      {"Shift+Down", host::VK_DOWN, host::MOD_SHIFT},
      {"Ctrl+Shift+Home", host::VK_HOME, host::MOD_CONTROL | host::MOD_SHIFT},
      {"Alt+F4", host::VK_F4, host::MOD_ALT},
      {"Delete", host::VK_DELETE, 0},
      {"Add", host::VK_ADD, 0},
      {"Subtract", host::VK_SUBTRACT, 0},
      {"Ctrl+Add", host::VK_ADD, host::MOD_CONTROL},
      {"F11", host::VK_F11, 0},
      {"F24", host::VK_F1 + 23, 0},
      {"A", 'A', 0},
      {"7", '7', 0},
  };
  for (const Case& c : good) {
    // Both outputs are reset before each parse, so the values checked come from this call.
    unsigned vk = 0;
    unsigned modifiers = 0;
    EXPECT_TRUE(ParseScriptKey(c.text, vk, modifiers)) << c.text;
    EXPECT_EQ(vk, c.vk) << c.text;
    EXPECT_EQ(modifiers, c.modifiers) << c.text;
  }
  // The refused names include lower-case letters, F keys outside F1..F24, a modifier with no key,
  // an unknown modifier and a doubled plus.
  for (const char* bad : {"", "Ctrl", "Ctrl+", "Hyper+A", "F25", "F0", "a", "Ctrl++", "Enterr"}) {
    unsigned vk = 0;
    unsigned modifiers = 0;
    EXPECT_FALSE(ParseScriptKey(bad, vk, modifiers)) << bad;
  }
}

// Each test gets a frame made in SetUp, which LoadLine needs to build a runner.
class ScriptRunnerTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    MakeFrame();
  }
  // Loads a one-line script; the error, empty when accepted.
  std::string LoadLine(const std::string& line) {
    const fs::path script = dir_ / "script.txt";
    std::ofstream(script) << "# a comment\n\n" << line << "\n";
    // A new runner for each line keeps an earlier load from affecting the next one.
    ScriptRunner runner(*frame_);
    std::string error;
    if (runner.Load(script.string(), error)) return {};
    // A refusal with no message is turned into text, so it cannot be mistaken for the empty string
    // that means accepted.
    return error.empty() ? "refused without a reason" : error;
  }
};

TEST_F(ScriptRunnerTest, LinesAreCheckedAgainstTheirCommandsPattern) {
  for (const char* ok :
       {"click 10 20", "dblclick 0 0", "drag 1 2 3 4", "key Ctrl+Left", "key Subtract",
        "type 600000 and more", "wait 100", "wait-reply 0x0300", "wait-next-reply 0x0500 20000",
        "command 32909", "dialog-set 1001 some text", "dialog-press 1", "answer yes",
        "message 1234 5", "message 1234 5 a text", "move menu 10 5", "shot a.png", "dump d.json",
        "quit"}) {
    EXPECT_EQ(LoadLine(ok), "") << ok;
  }
  EXPECT_EQ(LoadLine("dialog-shot d.png"), "");
  EXPECT_EQ(LoadLine("dialog-shot"), "line 3: \"dialog-shot\": dialog-shot wants FILE");
  struct Refused {
    const char* line;
    const char* error;
  };
  // Errors name the line, quote it, and give the command's pattern. A line with no known command
  // gets "cannot read" instead.
  const Refused refused[] = {
      {"click 10", "line 3: \"click 10\": click wants X Y"},
      {"click 10 y", "line 3: \"click 10 y\": click wants X Y"},
      {"click 1 2 3", "line 3: \"click 1 2 3\": click wants X Y"},
      {"drag 1 2 3", "line 3: \"drag 1 2 3\": drag wants X1 Y1 X2 Y2"},
      {"key Ctrl+Bogus", "line 3: \"key Ctrl+Bogus\": key wants KEY"},
      {"key", "line 3: \"key\": key wants KEY"},
      {"answer maybe", "line 3: \"answer maybe\": answer wants yes|no|ok|cancel"},
      {"wait-reply 0x0300 soon", "line 3: \"wait-reply 0x0300 soon\": wait-reply wants TYPE [MS]"},
      {"move page 1 2", "line 3: \"move page 1 2\": move wants menu|info|index|title X Y"},
      {"quit now", "line 3: \"quit now\": quit wants nothing"},
      {"fly 1 2", "line 3: cannot read \"fly 1 2\""},
  };
  for (const Refused& r : refused) EXPECT_EQ(LoadLine(r.line), r.error) << r.line;
}

TEST_F(ScriptRunnerTest, EveryCommandHasAPattern) {
  // Each expected pattern must appear verbatim among the runner's patterns.
  const std::vector<std::string> patterns = ScriptRunner::CommandPatterns();
  for (const char* expected : {"click X Y", "dblclick X Y", "drag X1 Y1 X2 Y2", "key KEY",
                               "show NUMBER N [CODE]", "quit"}) {
    EXPECT_NE(std::find(patterns.begin(), patterns.end(), expected), patterns.end()) << expected;
  }
}

TEST_F(ScriptRunnerTest, DescriptionShowsToolWindowsWithListViewRowsAndClosesThem) {
  ASSERT_TRUE(frame_->CreateFrame({0, 0, 800, 600}, StartMode::kWithLoginDialog));
  base::DialogTemplate tpl;
  tpl.caption = "工具";
  tpl.cx = 200;
  tpl.cy = 100;
  // The tool window holds one list view with id 1001, which the description must show with its
  // rows.
  tpl.controls.push_back({1001, base::ControlKind::kListView, "", 5, 5, 190, 80});
  host::Dialog tool(tpl, frame_.get());
  ASSERT_TRUE(tool.CreateModeless());
  tool.InsertColumn(1001, 0, "名称", 80);
  tool.InsertColumn(1001, 1, "代码", 60);
  // InsertRow with -1 appends and returns the new row's index, and that index is used to fill
  // column 1.
  tool.SetRowText(1001, tool.InsertRow(1001, -1, "浦发银行"), 1, "600000");
  tool.SetRowText(1001, tool.InsertRow(1001, -1, "平安银行"), 1, "000001");
  // Selecting row 1, the second row, is what the dump shows as "selected_row":1.
  tool.SetSelectedRow(1001, 1);

  // Describe writes members only, so the lambda wraps them in an object to produce whole JSON.
  const auto describe = [this] {
    pages::JsonWriter w;
    w.BeginObject();
    frame_->Describe(w);
    w.EndObject();
    return w.Take();
  };
  const std::string open = describe();
  EXPECT_NE(open.find("\"tool_windows\":[{\"caption\":\"工具\",\"controls\":[{\"id\":1001,"
                      "\"text\":\"\",\"rows\":[[\"浦发银行\",\"600000\"],[\"平安银行\","
                      "\"000001\"]],\"selected_row\":1}]}]"),
            std::string::npos)
      << open;
  EXPECT_NE(open.find("\"last_close_text\":\"\""), std::string::npos) << open;
  for (const char* key : {"\"title\":", "\"flags\":[", "\"pages\":{\"stack\":[", "\"dialogs\":[",
                          "\"menu\":[", "\"routing_requests\":["}) {
    EXPECT_NE(open.find(key), std::string::npos) << key;
  }
  // After the dialog ends, the description lists no tool windows.
  tool.EndDialog(host::IDOK);
  EXPECT_NE(describe().find("\"tool_windows\":[]"), std::string::npos);
}

TEST_F(ScriptRunnerTest, DescriptionKeepsTheKernelsLastCloseText) {
  ASSERT_TRUE(frame_->CreateFrame({0, 0, 800, 600}, StartMode::kWithLoginDialog));
  host::ScriptedMessageBoxes boxes;
  const auto close_text = [this] {
    pages::JsonWriter w;
    w.BeginObject();
    frame_->Describe(w);
    w.EndObject();
    const std::string out = w.Take();
    // The value is cut from the key up to the next comma, or "missing" if the key is absent.
    const size_t at = out.find("\"last_close_text\":");
    return at == std::string::npos ? std::string("missing")
                                   : out.substr(at, out.find(',', at) - at);
  };
  EXPECT_EQ(close_text(), "\"last_close_text\":\"\"");
  // This is a failed-open notification carrying the server's text, which the frame should keep as
  // the last close text.
  kernel::ClxNotification refused;
  refused.size = 20;
  refused.channel = frame_->session().channel();  // the channel the session opened (none yet)
  refused.event = kernel::kClxOpenFailed;
  refused.word16 = 1;
  refused.text = "暂停服务";
  // The notification is passed by address as the LParam; it is a local that lives until the check
  // below.
  frame_->SendMessage(frame_->notify_message(), 0, reinterpret_cast<host::LParam>(&refused));
  EXPECT_EQ(close_text(), "\"last_close_text\":\"暂停服务\"");
}

}  // namespace
}  // namespace yilan::shell
