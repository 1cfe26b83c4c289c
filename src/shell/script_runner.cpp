/*
 * Runs a line-based script against the main frame. Load reads each line and checks it against its
 * command's pattern, and Start drives Step from a 10 ms timer. Step runs lines in order until one
 * holds (its wait is not over), yields a turn of the event loop, or stops. Handlers post input and
 * messages to the frame or the active page, wait for replies or channel ends, act on modal
 * dialogs, and write shots, dumps and exports. Those last three are script points: under a replay
 * they wait until the replay has delivered what was recorded before the point, then tell the
 * recorder and the replay that it is passed.
 */
#include "shell/script_runner.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/dialog.h"
#include "host/synthetic_input.h"
#include "host/virtual_keys.h"
#include "host/web_browser.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "shell/main_frame.h"

namespace yilan::shell {

namespace {

constexpr unsigned kStepTimer = 1;
// Used when wait-reply or wait-close gives no MS.
constexpr int kDefaultReplyTimeoutMs = 10000;
// How long a script point waits for a replay that waits for the client in turn.
constexpr long long kScriptPointStallMs = 20000;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool ParseNumber(const std::string& text, long long& out) {
  try {
    size_t used = 0;
    // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal: "0x1F" gives 31 and "010"
    // gives 8.
    out = std::stoll(text, &used, 0);
    // Trailing characters fail the parse, so "12ms" is not a number.
    return used == text.size();
  } catch (...) {
    // Empty or out-of-range text throws and counts as not a number.
    return false;
  }
}

long long Number(const std::string& text) {
  long long n = 0;
  // Unparsable text gives 0; Load's pattern check has already required numbers where numbers go.
  ParseNumber(text, n);
  return n;
}

unsigned KeyCode(std::string_view name) {
  static const std::map<std::string_view, unsigned> kKeys = {
      {"Enter", host::VK_RETURN},
      {"Return", host::VK_RETURN},
      {"Escape", host::VK_ESCAPE},
      {"Esc", host::VK_ESCAPE},
      {"Tab", host::VK_TAB},
      {"Backspace", host::VK_BACK},
      {"Space", host::VK_SPACE},
      {"PageUp", host::VK_PRIOR},
      {"PageDown", host::VK_NEXT},
      {"End", host::VK_END},
      {"Home", host::VK_HOME},
      {"Left", host::VK_LEFT},
      {"Up", host::VK_UP},
      {"Right", host::VK_RIGHT},
      {"Down", host::VK_DOWN},
      {"Delete", host::VK_DELETE},
      {"Insert", host::VK_INSERT},
      {"Add", host::VK_ADD},
      {"Subtract", host::VK_SUBTRACT},
      {"Multiply", host::VK_MULTIPLY},
      {"Divide", host::VK_DIVIDE},
  };
  if (auto it = kKeys.find(name); it != kKeys.end()) return it->second;
  // F1 to F24 map onto consecutive codes from VK_F1; for example "F5" gives VK_F1 + 4.
  if (name.size() >= 2 && name[0] == 'F') {
    long long n = 0;
    if (ParseNumber(std::string(name.substr(1)), n) && n >= 1 && n <= 24)
      return host::VK_F1 + static_cast<unsigned>(n) - 1;
  }
  // A single uppercase letter or digit is its own code; lowercase letters are not keys.
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return static_cast<unsigned char>(name[0]);
  }
  // 0 means no such key; ParseScriptKey reports it as failure.
  return 0;
}

// The word of a pattern without its brackets and dots.
std::string_view Bare(std::string_view word) {
  // "[MS]" gives "MS" and "[TEXT...]" gives "TEXT".
  if (word.starts_with('[')) word = word.substr(1, word.size() - 2);
  if (word.ends_with("...")) word.remove_suffix(3);
  return word;
}

bool IsNumberWord(std::string_view bare) {
  // Words of a pattern whose arguments must parse as numbers.
  static constexpr std::array<std::string_view, 12> kNumbers = {
      "X", "Y", "X1", "Y1", "X2", "Y2", "N", "MS", "ID", "TYPE", "WPARAM", "NUMBER"};
  for (std::string_view n : kNumbers) {
    if (n == bare) return true;
  }
  return false;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t space = text.find(' ', pos);
    if (space == std::string_view::npos) space = text.size();
    // Runs of spaces produce no empty words.
    if (space > pos) out.push_back(text.substr(pos, space - pos));
    pos = space + 1;
  }
  return out;
}

// Whether `args` fit `pattern`: the count, numbers where numbers go, keys, and one of the
// choices where the pattern lists them ("yes|no").
bool FitsPattern(std::string_view pattern, std::span<const std::string> args) {
  const std::vector<std::string_view> words = Words(pattern);
  size_t required = 0;
  bool open_ended = false;
  for (std::string_view w : words) {
    // Bracketed words are optional and do not count towards the minimum.
    if (!w.starts_with('[')) ++required;
    if (w.ends_with("...") || w.ends_with("...]")) open_ended = true;
  }
  // Without an open-ended word, surplus arguments fail: "click 1 2 3" does not fit "X Y".
  if (args.size() < required || (!open_ended && args.size() > words.size())) return false;
  for (size_t i = 0; i < args.size() && i < words.size(); ++i) {
    const std::string_view bare = Bare(words[i]);
    // From an open-ended word onwards the line is free text and is not checked.
    if (words[i].ends_with("...") || words[i].ends_with("...]")) break;
    long long n = 0;
    if (IsNumberWord(bare) && !ParseNumber(args[i], n)) return false;
    unsigned vk = 0;
    unsigned modifiers = 0;
    if (bare == "KEY" && !ParseScriptKey(args[i], vk, modifiers)) return false;
    if (bare.find('|') != std::string_view::npos) {
      bool found = false;
      // Splits the alternatives at '|'. After the last one, pos goes past the size, so
      // "yes|no|ok|cancel" is checked as four choices.
      for (size_t pos = 0; pos <= bare.size();) {
        size_t bar = bare.find('|', pos);
        if (bar == std::string_view::npos) bar = bare.size();
        if (bare.substr(pos, bar - pos) == args[i]) found = true;
        pos = bar + 1;
      }
      if (!found) return false;
    }
  }
  return true;
}

}  // namespace

bool ParseScriptKey(std::string_view text, unsigned& vk, unsigned& modifiers) {
  modifiers = 0;
  // The last part is the key; "Ctrl+Add" names the keypad's plus, so no part is empty.
  size_t pos = 0;
  while (true) {
    // The part after the last '+' is the key: "Ctrl+Shift+F5" sets two modifiers and gives VK_F1 +
    // 4. A trailing "+" leaves an empty key name, which fails.
    const size_t plus = text.find('+', pos);
    const std::string_view part =
        text.substr(pos, plus == std::string_view::npos ? plus : plus - pos);
    if (plus == std::string_view::npos) {
      vk = KeyCode(part);
      return vk != 0;
    }
    if (part == "Ctrl" || part == "Control") {
      modifiers |= host::MOD_CONTROL;
    } else if (part == "Shift") {
      modifiers |= host::MOD_SHIFT;
    } else if (part == "Alt") {
      modifiers |= host::MOD_ALT;
    } else {
      // An unknown modifier fails the whole key.
      return false;
    }
    pos = plus + 1;
  }
}

std::span<const ScriptRunner::Command> ScriptRunner::Commands() {
  // Each entry gives the name, the argument pattern Load checks, and the handler. WaitReply tells
  // its two lines apart by name. DialogLines serves all three dialog lines as one group.
  static const Command kCommands[] = {
      {"wait", "MS", &ScriptRunner::Wait},
      // wait-reply TYPE [MS]: the next reply of TYPE not yet waited for, counting from the
      // start; wait-next-reply: one that arrives after this line begins (pushed updates keep
      // coming, so only a later one shows what changed since the last dump).
      {"wait-reply", "TYPE [MS]", &ScriptRunner::WaitReply},
      {"wait-next-reply", "TYPE [MS]", &ScriptRunner::WaitReply},
      // wait-close [MS]: the next end of a channel (the kernel's event 2 or 8) not yet waited for.
      {"wait-close", "[MS]", &ScriptRunner::WaitClose},
      {"command", "ID", &ScriptRunner::SendCommand},
      {"key", "KEY", &ScriptRunner::Key},
      {"type", "TEXT...", &ScriptRunner::Type},
      {"click", "X Y", &ScriptRunner::Click},
      {"dblclick", "X Y", &ScriptRunner::DoubleClick},
      {"drag", "X1 Y1 X2 Y2", &ScriptRunner::Drag},
      {"dialog-set", "ID VALUE...", &ScriptRunner::DialogLines},
      {"dialog-press", "ID", &ScriptRunner::DialogLines},
      // dialog-shot FILE: the dialog as shown, saved as PNG.
      {"dialog-shot", "FILE", &ScriptRunner::DialogLines},
      {"answer", "yes|no|ok|cancel", &ScriptRunner::Answer},
      {"message", "NUMBER WPARAM [TEXT...]", &ScriptRunner::Message},
      // show KIND PARAM [TT:CODE]: the page of a descriptor, as the frame's routing shows it
      // (TT the SecurityType in hexadecimal, as the routing log writes it).
      {"show", "NUMBER N [CODE]", &ScriptRunner::ShowPageLine},
      {"move", "menu|info|index|title X Y", &ScriptRunner::Move},
      {"shot", "FILE", &ScriptRunner::Shot},
      {"dump", "FILE", &ScriptRunner::DumpLine},
      {"export", "FILE", &ScriptRunner::ExportLine},
      {"quit", "", &ScriptRunner::Quit},
  };
  return kCommands;
}

const ScriptRunner::Command* ScriptRunner::Find(std::string_view name) {
  for (const Command& c : Commands()) {
    // Linear search; the first entry with the name wins.
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::vector<std::string> ScriptRunner::CommandPatterns() {
  std::vector<std::string> out;
  for (const Command& c : Commands()) {
    // "click X Y", or just "quit" when the pattern is empty.
    out.push_back(std::string(c.name) + (c.pattern.empty() ? "" : " ") + std::string(c.pattern));
  }
  return out;
}

ScriptRunner::ScriptRunner(CMainFrame& frame, std::unique_ptr<host::ScriptedMessageBoxes> boxes)
    : frame_(frame),
      boxes_(boxes ? std::move(boxes) : std::make_unique<host::ScriptedMessageBoxes>()) {
  // Scripted runs open no browser; the frame records the addresses.
  host::SetWebAddressHandler([](std::string_view) { return true; });
  // Holding from the start keeps the replay from running past the first point before the script
  // gets there.
  if (ReplayKernel* replay = frame_.replay()) replay->FollowScript(true);
}

ScriptRunner::~ScriptRunner() {
  // An empty handler restores the host's own behaviour.
  host::SetWebAddressHandler({});
}

host::Window& ScriptRunner::InputTarget() {
  // The page takes input only while its window exists; otherwise the frame does.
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
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // Lines ending in CRLF lose the CR, so the last word compares cleanly.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    // Blank lines and '#' lines are skipped but still counted, so error line numbers match the
    // file.
    if (start == std::string::npos || text[start] == '#') continue;
    Line line;
    line.number = number;
    std::istringstream words(text);
    for (std::string w; words >> w;) line.words.push_back(w);
    // rest is everything after the command word, with its inner spaces kept; type, dialog-set and
    // message read their text from it.
    const size_t after = text.find(line.words[0], start) + line.words[0].size();
    const size_t rest = text.find_first_not_of(" \t", after);
    if (rest != std::string::npos) line.rest = text.substr(rest);
    const Command* command = Find(line.words[0]);
    // An unknown command rejects the whole script, so nothing runs.
    if (command == nullptr) {
      error = "line " + std::to_string(number) + ": cannot read \"" + text + "\"";
      return false;
    }
    if (!FitsPattern(command->pattern, std::span(line.words).subspan(1))) {
      error = "line " + std::to_string(number) + ": \"" + text +
              "\": " + std::string(command->name) + " wants " +
              (command->pattern.empty() ? "nothing" : std::string(command->pattern));
      return false;
    }
    lines_.push_back(std::move(line));
  }
  return true;
}

bool ScriptRunner::Start() {
  // The runner needs its own child window for its timer.
  if (!Create(&frame_, {}, host::WindowKind::kChild)) return false;
  // Lines before the first wait run at once, inside Start.
  Step();
  // The 10 ms tick polls waits, replies, closes and script points.
  if (!done_) SetTimer(kStepTimer, 10);
  return true;
}

void ScriptRunner::OnTimer(unsigned id) {
  if (id == kStepTimer && !done_) Step();
}

ScriptRunner::Flow ScriptRunner::Fail(const Line& line, const std::string& message) {
  std::fprintf(stderr, "yilan: script line %d: %s\n", line.number, message.c_str());
  done_ = true;
  KillTimer(kStepTimer);
  // Exit code 2 marks a failed script; Quit uses 0.
  host::PostQuitMessage(2);
  return Flow::kStop;
}

void ScriptRunner::Step() {
  while (!done_ && next_ < lines_.size()) {
    // This gate applies to every line, not only wait. AfterInput sets it to now, so the following
    // line waits for the next tick.
    if (NowMs() < wait_until_ms_) return;
    // A dialog that opened with a queued group acts on it first, as the script's order says.
    if (*queued_dialog_groups_ > 0 && host::Dialog::ActiveModal() != nullptr) return;
    const Line& line = lines_[next_];
    // Find cannot miss here, because Load rejected unknown names.
    switch ((this->*Find(line.words[0])->handler)(line)) {
      case Flow::kNext:
        ++next_;
        continue;
      // Moves on, but leaves the rest to the next tick so the event loop turns in between.
      case Flow::kWaitNext:
        ++next_;
        return;
      // The same line runs again on the next tick.
      case Flow::kHold:
      case Flow::kStop:
        return;
    }
  }
  // Running out of lines without quit leaves the application running.
  if (!done_ && next_ >= lines_.size()) {
    done_ = true;
    KillTimer(kStepTimer);
    // The run goes on without a script: the replay no longer stops at its points.
    if (ReplayKernel* replay = frame_.replay()) replay->FollowScript(false);
  }
}

ScriptRunner::Flow ScriptRunner::Wait(const Line& line) {
  // Load checked that this is a number, and negative values still fail.
  const long long ms = Number(line.words[1]);
  if (ms < 0) return Fail(line, "bad wait");
  wait_until_ms_ = NowMs() + ms;
  return Flow::kWaitNext;
}

ScriptRunner::Flow ScriptRunner::WaitReply(const Line& line) {
  const long long type = Number(line.words[1]);
  // The first call sets up the wait, and later ticks of the same line check it.
  if (!waiting_reply_) {
    if (type < 0 || type > 0xFFFF) return Fail(line, "bad " + line.words[0]);
    if (line.words[0] == "wait-next-reply") {
      // wait-next-reply counts the replies seen so far as consumed, so only a later reply ends it.
      // wait-reply keeps counting from the start of the run. With three replies of a type seen and
      // two consumed, wait-reply ends at once while wait-next-reply waits for a fourth.
      consumed_replies_[static_cast<int>(type)] = frame_.RepliesSeen(static_cast<uint16_t>(type));
    }
    waiting_reply_ = true;
    // The deadline counts from the line's first tick.
    deadline_ms_ =
        NowMs() + (line.words.size() > 2 ? Number(line.words[2]) : kDefaultReplyTimeoutMs);
    return Flow::kHold;
  }
  int& consumed = consumed_replies_[static_cast<int>(type)];
  if (frame_.RepliesSeen(static_cast<uint16_t>(type)) > consumed) {
    // Consumes exactly one reply, so two wait-reply lines for the same type need two replies.
    ++consumed;
    waiting_reply_ = false;
    return Flow::kNext;
  }
  // The reply check comes first, so a reply present at the deadline tick still passes.
  if (NowMs() > deadline_ms_) return Fail(line, "timed out waiting for reply " + line.words[1]);
  return Flow::kHold;
}

ScriptRunner::Flow ScriptRunner::WaitClose(const Line& line) {
  if (!waiting_close_) {
    waiting_close_ = true;
    deadline_ms_ =
        NowMs() + (line.words.size() > 1 ? Number(line.words[1]) : kDefaultReplyTimeoutMs);
    return Flow::kHold;
  }
  // Channel ends are counted and consumed one per line, like replies.
  if (frame_.session().closes_seen() > consumed_closes_) {
    ++consumed_closes_;
    waiting_close_ = false;
    return Flow::kNext;
  }
  if (NowMs() > deadline_ms_) return Fail(line, "timed out waiting for the channel to end");
  return Flow::kHold;
}

ScriptRunner::Flow ScriptRunner::SendCommand(const Line& line) {
  const long long id = Number(line.words[1]);
  // Ids of 0 or below fail, and so does unparsable text, which reads as 0.
  if (id <= 0) return Fail(line, "bad command id");
  // Posted rather than sent, and kNext lets the following lines run in this same step, before the
  // frame handles the command.
  frame_.PostMessage(host::WM_COMMAND, static_cast<host::WParam>(id), 0);
  return Flow::kNext;
}

// Input lines let the event loop deliver what they posted before the next line runs, so a dump
// right after a click shows its effect.
ScriptRunner::Flow ScriptRunner::AfterInput() {
  wait_until_ms_ = NowMs();
  return Flow::kWaitNext;
}

ScriptRunner::Flow ScriptRunner::Key(const Line& line) {
  unsigned vk = 0;
  unsigned modifiers = 0;
  // The key was checked at load, so the parse result is not looked at again.
  ParseScriptKey(line.words[1], vk, modifiers);
  // Keys arrive where a person's would: at the active page, which passes on what it leaves.
  if (!host::PostKeyStroke(InputTarget(), vk, modifiers))
    return Fail(line, "cannot press " + line.words[1]);
  return AfterInput();
}

ScriptRunner::Flow ScriptRunner::Type(const Line& line) {
  // One WM_CHAR per UTF-16 unit, so a character outside the basic plane goes as two surrogate
  // units.
  for (char16_t c : base::Utf8ToUtf16(line.rest)) InputTarget().PostMessage(host::WM_CHAR, c, 1);
  return AfterInput();
}

ScriptRunner::Flow ScriptRunner::Click(const Line& line) {
  const host::Point p{static_cast<int>(Number(line.words[1])),
                      static_cast<int>(Number(line.words[2]))};
  if (!host::PostClick(InputTarget(), p)) return Fail(line, "no window to click");
  return AfterInput();
}

ScriptRunner::Flow ScriptRunner::DoubleClick(const Line& line) {
  const host::Point p{static_cast<int>(Number(line.words[1])),
                      static_cast<int>(Number(line.words[2]))};
  if (!host::PostClick(InputTarget(), p, /*double_click=*/true))
    return Fail(line, "no window to click");
  return AfterInput();
}

ScriptRunner::Flow ScriptRunner::Drag(const Line& line) {
  // at(1) reads X1 Y1 and at(3) reads X2 Y2.
  const auto at = [&line](size_t i) {
    return host::Point{static_cast<int>(Number(line.words[i])),
                       static_cast<int>(Number(line.words[i + 1]))};
  };
  if (!host::PostDrag(InputTarget(), at(1), at(3))) return Fail(line, "no window to drag in");
  return AfterInput();
}

// Consecutive dialog lines act together on the dialog that is open, or on the next one.
ScriptRunner::Flow ScriptRunner::DialogLines(const Line&) {
  const auto is_dialog_line = [](const Line& l) {
    return l.words[0] == "dialog-set" || l.words[0] == "dialog-press" ||
           l.words[0] == "dialog-shot";
  };
  std::vector<Line> group;
  // Takes this line and every dialog line directly after it; next_ stops at the first other line.
  for (; next_ < lines_.size() && is_dialog_line(lines_[next_]); ++next_) {
    group.push_back(lines_[next_]);
  }
  --next_;  // the runner steps past the group's last line
  // The group is copied because a queued callback may run it after this call has returned.
  auto act = [group](host::Dialog& sheet) {
    for (const Line& l : group) {
      if (l.words[0] == "dialog-shot") {
        sheet.Grab(l.words[1]);
        continue;
      }
      const int id = static_cast<int>(Number(l.words[1]));
      // A property sheet's controls are those of its page shown, then its own.
      host::Dialog* owner = sheet.ControlOwner(id);
      host::Dialog& d = owner ? *owner : sheet;
      if (l.words[0] == "dialog-press") {
        d.PressButton(id);
        continue;
      }
      // VALUE is what follows the id and one space: for "dialog-set 1001 some text", rest is "1001
      // some text" and the value is "some text".
      const std::string value = l.rest.substr(l.rest.find(l.words[1]) + l.words[1].size() + 1);
      base::ControlKind kind = base::ControlKind::kEdit;
      // The kind comes from the dialog's template. An id it does not list is treated as an edit,
      // and if an id repeats, the last one counts.
      for (const base::ControlTemplate& c : d.Template().controls) {
        if (c.id == id) kind = c.kind;
      }
      // Pressing toggles the box as a click would; the state is set directly only when pressing
      // fails.
      if (kind == base::ControlKind::kCheck) {
        // A check box changed as a person clicks it, so the dialog hears of it.
        if (d.IsChecked(id) != (value == "1") && !d.PressButton(id))
          d.CheckButton(id, value == "1");
      } else if (kind == base::ControlKind::kRadio) {
        d.CheckButton(id, value == "1");
      } else if (kind == base::ControlKind::kComboList || kind == base::ControlKind::kListBox) {
        long long index = 0;
        // A value that is not a number is ignored, leaving the selection as it was.
        if (ParseNumber(value, index)) d.ChooseItem(id, static_cast<int>(index));
      } else if (kind == base::ControlKind::kTabs) {
        long long page = 0;
        if (ParseNumber(value, page)) d.SetCurPage(id, static_cast<int>(page));
      } else {
        d.SetItemText(id, value);
      }
    }
  };
  // A dialog already open takes the group now.
  if (host::Dialog* modal = host::Dialog::ActiveModal()) {
    act(*modal);
    // A dialog the group ended closes once the event loop turns; later lines find it gone.
    return Flow::kWaitNext;
  } else {
    // The next dialog runs the group once it is active; Step holds later lines until then.
    ++*queued_dialog_groups_;
    // The callback owns a copy of the shared counter pointer, so it can lower it whenever the
    // dialog appears.
    host::Dialog::QueueModalScript([act, pending = queued_dialog_groups_](host::Dialog& d) {
      --*pending;
      act(d);
    });
  }
  // Later lines may run now; Step stops them only once a modal is up while a group is still
  // queued.
  return Flow::kNext;
}

ScriptRunner::Flow ScriptRunner::Answer(const Line& line) {
  static const std::map<std::string, int> kAnswers = {
      {"yes", host::IDYES}, {"no", host::IDNO}, {"ok", host::IDOK}, {"cancel", host::IDCANCEL}};
  // at cannot throw, since the pattern allows only these four answers.
  boxes_->QueueAnswer(kAnswers.at(line.words[1]));
  return Flow::kNext;
}

// message <number> <wparam> [text]: a message from another program, the text as lParam.
ScriptRunner::Flow ScriptRunner::Message(const Line& line) {
  const long long number = Number(line.words[1]);
  // Message numbers must be from 1 to 0xFFFF.
  if (number <= 0 || number > 0xFFFF) return Fail(line, "bad message");
  host::LParam lparam = 0;
  if (line.words.size() > 3) {
    // The text runs from the fourth word to the end of the line, with its spaces kept.
    const size_t at =
        line.rest.find(line.words[3], line.rest.find(line.words[2]) + line.words[2].size());
    // Kept in message_texts_ for the runner's lifetime, because the posted lParam points at it
    // after this call returns; it is sent as GBK.
    message_texts_.push_back(std::make_unique<std::string>(base::Utf8ToGbk(line.rest.substr(at))));
    lparam = reinterpret_cast<host::LParam>(message_texts_.back()->c_str());
  }
  frame_.PostMessage(static_cast<unsigned>(number),
                     static_cast<host::WParam>(Number(line.words[2])), lparam);
  return Flow::kNext;
}

ScriptRunner::Flow ScriptRunner::ShowPageLine(const Line& line) {
  pages::PageDescriptor d;
  d.kind = static_cast<int32_t>(Number(line.words[1]));
  d.param = static_cast<int32_t>(Number(line.words[2]));
  if (line.words.size() > 3) {
    const std::string& code = line.words[3];
    const size_t colon = code.find(':');
    // The code must read TT:CODE, with TT not empty and at most six characters after the colon,
    // for example "1:600000".
    if (colon == std::string::npos || colon == 0 || code.size() - colon - 1 > 6) {
      return Fail(line, "bad code " + code);
    }
    // `end` points into this text, so it must outlive the check below.
    const std::string type_text = code.substr(0, colon);
    char* end = nullptr;
    const unsigned long type = std::strtoul(type_text.c_str(), &end, 16);
    // TT is hexadecimal up to 0xFF, and any trailing character fails: "1F" is accepted and "1G" is
    // not.
    if (*end != '\0' || type > 0xFF) return Fail(line, "bad code " + code);
    d.code = protocol::SecurityCode::Make(static_cast<protocol::SecurityType>(type),
                                          std::string_view(code).substr(colon + 1));
  }
  frame_.ShowPage(d);
  return AfterInput();
}

// move <bar> <x> <y>: the pointer moves over a bar (menu, info, index, title).
ScriptRunner::Flow ScriptRunner::Move(const Line& line) {
  host::Window* target = nullptr;
  if (line.words[1] == "menu") target = &frame_.menu_bar();
  if (line.words[1] == "info") target = &frame_.info_bar();
  if (line.words[1] == "index") target = &frame_.index_bar();
  if (line.words[1] == "title") target = &frame_.title_bar();
  // MAKELPARAM puts x in the low word and y in the high word.
  target->PostMessage(host::WM_MOUSEMOVE, 0,
                      host::MAKELPARAM(static_cast<int>(Number(line.words[2])),
                                       static_cast<int>(Number(line.words[3]))));
  return Flow::kNext;
}

bool ScriptRunner::AtScriptPoint(const Line& line) {
  ReplayKernel* replay = frame_.replay();
  // Without a replay every point counts as reached.
  if (replay == nullptr) return true;
  // Points are numbered from 1, in the order the shot, dump and export lines run.
  const uint32_t point = script_points_ + 1;
  const auto note = [&](const char* what) {
    std::fprintf(stderr, "yilan: script line %d: %s before point %u; going on\n", line.number, what,
                 point);
  };
  switch (replay->ScriptPoint(point)) {
    case ReplayKernel::PointState::kReached:
      break;
    case ReplayKernel::PointState::kComing:
      // The replay is still making progress, so the stall clock starts again.
      point_stalled_ms_ = -1;
      return false;
    case ReplayKernel::PointState::kOtherWay:
      note("the client left the recorded session");
      break;
    case ReplayKernel::PointState::kStalled:
      // The stall clock starts at the first stalled check. After 20 s of stalling the script goes
      // on with a note instead of failing.
      if (point_stalled_ms_ < 0) point_stalled_ms_ = NowMs();
      if (NowMs() - point_stalled_ms_ <= kScriptPointStallMs) return false;
      note("the client did not send what the recording waits for");
      break;
  }
  // Cleared for the next point.
  point_stalled_ms_ = -1;
  return true;
}

void ScriptRunner::PassScriptPoint() {
  ++script_points_;
  // While recording, the point is written into the recording, so a later replay of it can hold
  // there.
  if (SessionRecorder* recorder = frame_.recorder()) recorder->ScriptPoint(script_points_);
  if (ReplayKernel* replay = frame_.replay()) replay->PassScriptPoint(script_points_);
}

ScriptRunner::Flow ScriptRunner::Shot(const Line& line) {
  if (!AtScriptPoint(line)) return Flow::kHold;
  // A failed grab ends the run without passing the point.
  if (!frame_.Grab(line.words[1])) return Fail(line, "cannot write " + line.words[1]);
  PassScriptPoint();
  return Flow::kNext;
}

ScriptRunner::Flow ScriptRunner::DumpLine(const Line& line) {
  if (!AtScriptPoint(line)) return Flow::kHold;
  if (!Dump(line.words[1])) return Fail(line, "cannot write " + line.words[1]);
  PassScriptPoint();
  return Flow::kNext;
}

ScriptRunner::Flow ScriptRunner::ExportLine(const Line& line) {
  if (!AtScriptPoint(line)) return Flow::kHold;
  std::string error;
  if (!frame_.ExportActivePage(line.words[1], error)) return Fail(line, error);
  PassScriptPoint();
  return Flow::kNext;
}

ScriptRunner::Flow ScriptRunner::Quit(const Line&) {
  done_ = true;
  KillTimer(kStepTimer);
  host::PostQuitMessage(0);
  return Flow::kStop;
}

// The frame's description, then what the run recorded since the last dump: message boxes and
// message windows.
bool ScriptRunner::Dump(const std::string& path) {
  // Each dump lists only what has appeared since the one before.
  pages::JsonWriter w;
  w.BeginObject();
  frame_.Describe(w);
  w.Key("message_boxes").BeginArray();
  const auto& records = boxes_->Records();
  // boxes_dumped_ marks how far earlier dumps went, so each message box appears in exactly one
  // dump.
  for (size_t i = boxes_dumped_; i < records.size(); ++i) {
    w.BeginObject().Key("caption").String(records[i].caption);
    w.Key("text").String(records[i].text).EndObject();
  }
  boxes_dumped_ = records.size();
  w.EndArray();
  w.Key("message_windows").BeginArray();
  for (const auto& [caption, text] : frame_.TakeMessageWindows()) {
    w.BeginObject().Key("caption").String(caption).Key("text").String(text).EndObject();
  }
  w.EndArray();
  w.EndObject();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << w.str() << "\n";
  // False when the file could not be opened or written.
  return static_cast<bool>(file);
}

}  // namespace yilan::shell
