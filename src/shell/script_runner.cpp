#include "shell/script_runner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/application.h"
#include "host/dialog.h"
#include "host/gbk_codec.h"
#include "host/virtual_keys.h"
#include "host/web_browser.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "shell/frame_flags.h"
#include "shell/main_frame.h"

namespace yilan::shell {

namespace {

constexpr unsigned kStepTimer = 1;
constexpr int kDefaultReplyTimeoutMs = 10000;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool ParseNumber(const std::string& text, long long& out) {
  try {
    size_t used = 0;
    out = std::stoll(text, &used, 0);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

unsigned KeyCode(const std::string& name) {
  static const std::map<std::string, unsigned> kKeys = {
      {"Enter", host::VK_RETURN}, {"Return", host::VK_RETURN}, {"Escape", host::VK_ESCAPE},
      {"Esc", host::VK_ESCAPE},   {"Tab", host::VK_TAB},       {"Backspace", host::VK_BACK},
      {"Space", host::VK_SPACE},  {"PageUp", host::VK_PRIOR},  {"PageDown", host::VK_NEXT},
      {"End", host::VK_END},      {"Home", host::VK_HOME},     {"Left", host::VK_LEFT},
      {"Up", host::VK_UP},        {"Right", host::VK_RIGHT},   {"Down", host::VK_DOWN},
  };
  if (auto it = kKeys.find(name); it != kKeys.end()) return it->second;
  if (name.size() >= 2 && name[0] == 'F') {
    long long n = 0;
    if (ParseNumber(name.substr(1), n) && n >= 1 && n <= 24)
      return 0x70 + static_cast<unsigned>(n) - 1;
  }
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return static_cast<unsigned char>(name[0]);
  }
  return 0;
}

std::string Json(std::string_view s) {
  pages::JsonWriter w;
  w.String(s);
  return w.Take();
}

std::string PanesJson(const CNewStatusBar& bar) {
  std::string out = "[";
  const auto& panes = bar.layout().Panes();
  for (size_t i = 0; i < panes.size(); ++i) {
    if (i) out += ",";
    out += "{\"id\":" + std::to_string(panes[i].id) +
           ",\"style\":" + std::to_string(panes[i].style) +
           ",\"text\":" + Json(host::GbkToUtf8(panes[i].text)) + "}";
  }
  return out + "]";
}

std::string DialogJson(const host::Dialog& d) {
  std::string out = "{\"caption\":" + Json(d.Caption()) + ",\"controls\":[";
  bool first = true;
  for (const host::ControlTemplate& c : d.Template().controls) {
    if (c.id == host::IDC_STATIC) continue;
    if (!first) out += ",";
    first = false;
    out += "{\"id\":" + std::to_string(c.id) + ",\"text\":" + Json(d.GetItemText(c.id)) + "}";
  }
  return out + "]}";
}

}  // namespace

ScriptRunner::ScriptRunner(CMainFrame& frame, std::unique_ptr<host::ScriptedMessageBoxes> boxes)
    : frame_(frame),
      boxes_(boxes ? std::move(boxes) : std::make_unique<host::ScriptedMessageBoxes>()) {
  // Scripted runs open no browser; the frame records the addresses.
  host::SetWebAddressHandler([](std::string_view) { return true; });
}

ScriptRunner::~ScriptRunner() {
  host::SetWebAddressHandler({});
}

host::Window& ScriptRunner::KeyTarget() {
  if (pages::CBasePageView* page = frame_.ActiveView()) {
    if (page->IsCreated()) return *page;
  }
  return frame_;
}

bool ScriptRunner::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read script " + path;
    return false;
  }
  static const std::map<std::string, std::pair<size_t, size_t>> kArity = {
      {"key", {1, 5}},           {"type", {1, 1000}},      {"command", {1, 1}},
      {"wait", {1, 1}},          {"wait-reply", {1, 2}},   {"wait-next-reply", {1, 2}},
      {"dialog-set", {2, 1000}}, {"dialog-press", {1, 1}}, {"answer", {1, 1}},
      {"shot", {1, 1}},          {"dump", {1, 1}},         {"quit", {0, 0}},
      {"message", {2, 1000}},    {"move", {3, 3}},         {"wait-close", {0, 1}},
  };
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') continue;
    Line line;
    line.number = number;
    std::istringstream words(text);
    for (std::string w; words >> w;) line.words.push_back(w);
    const size_t after = text.find(line.words[0], start) + line.words[0].size();
    const size_t rest = text.find_first_not_of(" \t", after);
    if (rest != std::string::npos) line.rest = text.substr(rest);
    auto it = kArity.find(line.words[0]);
    const size_t args = line.words.size() - 1;
    if (it == kArity.end() || args < it->second.first || args > it->second.second) {
      error = "line " + std::to_string(number) + ": cannot read \"" + text + "\"";
      return false;
    }
    lines_.push_back(std::move(line));
  }
  return true;
}

bool ScriptRunner::Start() {
  if (!Create(&frame_, {}, host::WindowKind::kChild)) return false;
  Step();
  if (!done_) SetTimer(kStepTimer, 10);
  return true;
}

void ScriptRunner::OnTimer(unsigned id) {
  if (id == kStepTimer && !done_) Step();
}

void ScriptRunner::Fail(const Line& line, const std::string& message) {
  std::fprintf(stderr, "yilan: script line %d: %s\n", line.number, message.c_str());
  done_ = true;
  KillTimer(kStepTimer);
  host::PostQuitMessage(2);
}

void ScriptRunner::Step() {
  while (!done_ && next_ < lines_.size()) {
    if (NowMs() < wait_until_ms_) return;
    // A dialog that opened with a queued group acts on it first, as the script's order says.
    if (*queued_dialog_groups_ > 0 && host::Dialog::ActiveModal() != nullptr) return;
    const Line& line = lines_[next_];
    if (waiting_close_) {
      if (frame_.session().closes_seen() > consumed_closes_) {
        ++consumed_closes_;
        waiting_close_ = false;
        ++next_;
        continue;
      }
      if (NowMs() > deadline_ms_) Fail(line, "timed out waiting for the channel to end");
      return;
    }
    if (waiting_reply_) {
      long long type = 0;
      ParseNumber(line.words[1], type);
      if (frame_.RepliesSeen(static_cast<uint16_t>(type)) >
          consumed_replies_[static_cast<int>(type)]) {
        ++consumed_replies_[static_cast<int>(type)];
        waiting_reply_ = false;
        ++next_;
        continue;
      }
      if (NowMs() > deadline_ms_) Fail(line, "timed out waiting for reply " + line.words[1]);
      return;
    }
    if (!RunLine(line)) return;
  }
  if (!done_ && next_ >= lines_.size()) {
    done_ = true;
    KillTimer(kStepTimer);
  }
}

// Runs one line; returns false when the runner must wait (or stopped).
bool ScriptRunner::RunLine(const Line& line) {
  const std::string& cmd = line.words[0];
  long long n = 0;
  if (cmd == "wait") {
    if (!ParseNumber(line.words[1], n) || n < 0) {
      Fail(line, "bad wait");
      return false;
    }
    wait_until_ms_ = NowMs() + n;
    ++next_;
    return false;
  }
  // wait-reply TYPE [MS]: the next reply of TYPE not yet waited for, counting from the start;
  // wait-next-reply TYPE [MS]: a reply of TYPE that arrives after this line begins (pushed
  // updates keep coming, so only a later one shows what changed since the last dump).
  if (cmd == "wait-reply" || cmd == "wait-next-reply") {
    long long timeout = kDefaultReplyTimeoutMs;
    if (!ParseNumber(line.words[1], n) || n < 0 || n > 0xFFFF ||
        (line.words.size() > 2 && !ParseNumber(line.words[2], timeout))) {
      Fail(line, "bad " + cmd);
      return false;
    }
    if (cmd == "wait-next-reply") {
      consumed_replies_[static_cast<int>(n)] = frame_.RepliesSeen(static_cast<uint16_t>(n));
    }
    waiting_reply_ = true;
    deadline_ms_ = NowMs() + timeout;
    return false;
  }
  // wait-close [MS]: the next end of a channel (the kernel's event 2 or 8) not yet waited for.
  if (cmd == "wait-close") {
    long long timeout = kDefaultReplyTimeoutMs;
    if (line.words.size() > 1 && !ParseNumber(line.words[1], timeout)) {
      Fail(line, "bad wait-close");
      return false;
    }
    waiting_close_ = true;
    deadline_ms_ = NowMs() + timeout;
    return false;
  }
  if (cmd == "command") {
    if (!ParseNumber(line.words[1], n) || n <= 0) {
      Fail(line, "bad command id");
      return false;
    }
    frame_.PostMessage(host::WM_COMMAND, static_cast<host::WParam>(n), 0);
  } else if (cmd == "key") {
    const unsigned vk = KeyCode(line.words[1]);
    if (vk == 0) {
      Fail(line, "unknown key " + line.words[1]);
      return false;
    }
    // Keys arrive where a person's would: at the active page, which passes on what it leaves.
    KeyTarget().PostMessage(host::WM_KEYDOWN, vk, 1);
  } else if (cmd == "type") {
    for (char16_t c : host::Utf8ToUtf16(line.rest)) KeyTarget().PostMessage(host::WM_CHAR, c, 1);
  } else if (cmd == "dialog-set" || cmd == "dialog-press") {
    // Consecutive dialog lines act together on the dialog that is open, or on the next one.
    std::vector<Line> group;
    while (next_ < lines_.size() &&
           (lines_[next_].words[0] == "dialog-set" || lines_[next_].words[0] == "dialog-press")) {
      group.push_back(lines_[next_++]);
    }
    auto act = [group](host::Dialog& d) {
      for (const Line& l : group) {
        long long id = 0;
        ParseNumber(l.words[1], id);
        if (l.words[0] == "dialog-set") {
          const std::string value = l.rest.substr(l.rest.find(l.words[1]) + l.words[1].size() + 1);
          host::ControlKind kind = host::ControlKind::kEdit;
          for (const host::ControlTemplate& c : d.Template().controls) {
            if (c.id == id) kind = c.kind;
          }
          if (kind == host::ControlKind::kCheck || kind == host::ControlKind::kRadio) {
            d.CheckButton(static_cast<int>(id), value == "1");
          } else if (kind == host::ControlKind::kComboList || kind == host::ControlKind::kListBox) {
            long long index = 0;
            if (ParseNumber(value, index))
              d.ChooseItem(static_cast<int>(id), static_cast<int>(index));
          } else {
            d.SetItemText(static_cast<int>(id), value);
          }
        } else {
          d.PressButton(static_cast<int>(id));
        }
      }
    };
    if (host::Dialog* modal = host::Dialog::ActiveModal()) {
      act(*modal);
    } else {
      // The next dialog runs the group once it is active; Step holds later lines until then.
      ++*queued_dialog_groups_;
      host::Dialog::QueueModalScript([act, pending = queued_dialog_groups_](host::Dialog& d) {
        --*pending;
        act(d);
      });
    }
    return true;
  } else if (cmd == "answer") {
    static const std::map<std::string, int> kAnswers = {
        {"yes", host::IDYES}, {"no", host::IDNO}, {"ok", host::IDOK}, {"cancel", host::IDCANCEL}};
    auto it = kAnswers.find(line.words[1]);
    if (it == kAnswers.end()) {
      Fail(line, "answer must be yes, no, ok or cancel");
      return false;
    }
    boxes_->QueueAnswer(it->second);
  } else if (cmd == "message") {
    // message <number> <wparam> [text]: a message from another program, the text as lParam.
    long long number = 0;
    long long wparam = 0;
    if (!ParseNumber(line.words[1], number) || number <= 0 || number > 0xFFFF ||
        !ParseNumber(line.words[2], wparam)) {
      Fail(line, "bad message");
      return false;
    }
    host::LParam lparam = 0;
    if (line.words.size() > 3) {
      const size_t at =
          line.rest.find(line.words[3], line.rest.find(line.words[2]) + line.words[2].size());
      message_texts_.push_back(
          std::make_unique<std::string>(host::Utf8ToGbk(line.rest.substr(at))));
      lparam = reinterpret_cast<host::LParam>(message_texts_.back()->c_str());
    }
    frame_.PostMessage(static_cast<unsigned>(number), static_cast<host::WParam>(wparam), lparam);
  } else if (cmd == "move") {
    // move <bar> <x> <y>: the pointer moves over a bar (menu, info, index, title) or the page.
    long long x = 0;
    long long y = 0;
    if (!ParseNumber(line.words[2], x) || !ParseNumber(line.words[3], y)) {
      Fail(line, "bad move");
      return false;
    }
    host::Window* target = nullptr;
    if (line.words[1] == "menu") target = &frame_.menu_bar();
    if (line.words[1] == "info") target = &frame_.info_bar();
    if (line.words[1] == "index") target = &frame_.index_bar();
    if (line.words[1] == "title") target = &frame_.title_bar();
    if (target == nullptr) {
      Fail(line, "move wants menu, info, index or title");
      return false;
    }
    target->PostMessage(host::WM_MOUSEMOVE, 0,
                        host::MAKELPARAM(static_cast<int>(x), static_cast<int>(y)));
  } else if (cmd == "shot") {
    if (!frame_.Grab(line.words[1])) {
      Fail(line, "cannot write " + line.words[1]);
      return false;
    }
  } else if (cmd == "dump") {
    if (!Dump(line.words[1])) {
      Fail(line, "cannot write " + line.words[1]);
      return false;
    }
  } else if (cmd == "quit") {
    done_ = true;
    KillTimer(kStepTimer);
    host::PostQuitMessage(0);
    return false;
  }
  ++next_;
  return true;
}

// The page stack from the menu page up, the active page with its display objects, the code box
// and the navigation target.
std::string ScriptRunner::PagesJson() const {
  pages::JsonWriter w;
  w.BeginObject();
  w.Key("stack").BeginArray();
  const pages::CPageDoc& doc = frame_.document();
  for (int i = 0; i < doc.ViewCount(); ++i) {
    const pages::CBasePageView* p = doc.View(i);
    w.BeginObject();
    w.Key("class").String(p->ClassName());
    w.Key("kind").Int(p->descriptor().kind);
    w.Key("param").Int(p->descriptor().param);
    w.Key("security_type").Int(p->descriptor().code.type);
    w.Key("code").String(p->descriptor().code.Text());
    w.Key("title").StringGbk(p->title());
    w.EndObject();
  }
  w.EndArray();
  w.Key("active");
  if (const pages::CBasePageView* active = frame_.ActiveView()) {
    active->Describe(w);
  } else {
    w.Null();
  }
  const pages::PageDescriptor& target = frame_.navigation_target();
  w.Key("target").BeginObject();
  w.Key("kind").Int(target.kind).Key("param").Int(target.param);
  w.Key("security_type").Int(target.code.type).Key("code").String(target.code.Text());
  w.EndObject();
  w.Key("code_box").StringGbk(frame_.code_box().text());
  w.Key("code_list_visible").Bool(frame_.code_list_box().IsVisible());
  const int selected = frame_.code_list_box().selected();
  w.Key("code_list_selected")
      .StringGbk(selected >= 0 ? frame_.code_list_box().entries()[selected].text : "");
  w.Key("code_list_entries").Int(static_cast<int64_t>(frame_.code_list_box().entries().size()));
  w.Key("full_count").Int(frame_.full_count());
  w.Key("web_addresses").BeginArray();
  for (const std::string& a : frame_.web_addresses()) w.String(a);
  w.EndArray();
  w.EndObject();
  return w.Take();
}

bool ScriptRunner::Dump(const std::string& path) {
  std::string out = "{\n";
  out += "\"title\":" + Json(frame_.Text()) + ",\n";
  out += "\"document_title\":" + Json(frame_.document_title()) + ",\n";
  out += "\"flags\":[";
  bool first = true;
  for (uint32_t bit = 1; bit != 0; bit <<= 1) {
    if (!(frame_.session().flags() & bit) || FrameFlagName(bit) == nullptr) continue;
    out += std::string(first ? "" : ",") + Json(FrameFlagName(bit));
    first = false;
  }
  out += "],\n";
  out += "\"connected\":" + std::string(frame_.session().channel() != 0 ? "true" : "false") + ",\n";
  out += "\"code_table_records\":" + std::to_string(frame_.session().code_table().size()) + ",\n";
  out += "\"replies\":" + std::to_string(frame_.TotalReplies()) + ",\n";
  out += "\"info_bar\":" + PanesJson(frame_.info_bar()) + ",\n";
  out += "\"index_bar\":" + PanesJson(frame_.index_bar()) + ",\n";
  out += "\"title_bar\":" + PanesJson(frame_.title_bar()) + ",\n";
  out += "\"title_bar_visible\":" + std::string(frame_.title_visible() ? "true" : "false") + ",\n";
  out += "\"menu_bar\":" + PanesJson(frame_.menu_bar()) + ",\n";
  out +=
      "\"menu_bar_visible\":" + std::string(frame_.menu_bar().IsShown() ? "true" : "false") + ",\n";
  out += "\"menu\":[";
  first = true;
  for (const CommandState& c : frame_.CommandStates()) {
    out += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(c.id) +
           ",\"enabled\":" + (c.enabled ? "true" : "false") +
           ",\"checked\":" + (c.checked ? "true" : "false") + "}";
    first = false;
  }
  out += "],\n";
  out += "\"hot_key_registered\":" + std::string(frame_.hot_key_registered() ? "true" : "false") +
         ",\n";
  out += "\"trading_program_running\":" +
         std::string(frame_.trading().ProgramRunning() ? "true" : "false") + ",\n";
  out +=
      "\"third_login_text\":" + Json(host::GbkToUtf8(frame_.session().third_login_text())) + ",\n";
  out += "\"extra_address\":" + Json(frame_.session().extra_address()) + ",\n";
  out += "\"close_text\":" + Json(frame_.session().last_close_text()) + ",\n";
  out += "\"routing_requests\":[";
  first = true;
  for (const std::string& r : frame_.routing_requests()) {
    out += std::string(first ? "" : ",") + Json(r);
    first = false;
  }
  out += "],\n";
  out += "\"pages\":" + PagesJson() + ",\n";
  out += "\"dialogs\":[";
  first = true;
  for (host::Dialog* d :
       {static_cast<host::Dialog*>(frame_.progress_window()),
        static_cast<host::Dialog*>(frame_.message_window()), host::Dialog::ActiveModal()}) {
    if (d == nullptr || !d->IsOpen()) continue;
    out += std::string(first ? "" : ",") + DialogJson(*d);
    first = false;
  }
  out += "],\n\"message_boxes\":[";
  const auto& records = boxes_->Records();
  for (size_t i = boxes_dumped_; i < records.size(); ++i) {
    out += std::string(i > boxes_dumped_ ? "," : "") + "{\"caption\":" + Json(records[i].caption) +
           ",\"text\":" + Json(records[i].text) + "}";
  }
  boxes_dumped_ = records.size();
  out += "],\n\"message_windows\":[";
  first = true;
  for (const auto& [caption, text] : frame_.TakeMessageWindows()) {
    out += std::string(first ? "" : ",") + "{\"caption\":" + Json(caption) +
           ",\"text\":" + Json(text) + "}";
    first = false;
  }
  out += "]\n}\n";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  return static_cast<bool>(file);
}

}  // namespace yilan::shell
