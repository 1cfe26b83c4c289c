// Message boxes: every box of the system goes through MessageBox, so headless runs and tests can
// record each one and answer it without blocking.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::host {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_YESNOCANCEL = 0x00000003;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_RETRYCANCEL = 0x00000005;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;
constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
constexpr unsigned MB_DEFBUTTON3 = 0x00000200;
constexpr unsigned MB_TYPEMASK = 0x0000000F;

struct MessageBoxRecord {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  unsigned flags = 0;
  int answer = 0;
};

// Shows a modal box (UTF-8 text) and returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO, ...).
// With a handler installed the handler answers instead; in a headless run without one, the box
// is recorded in HeadlessMessageBoxes() and answered with its default button.
int MessageBox(std::string_view text, std::string_view caption, unsigned flags = MB_OK);
int MessageBoxGbk(std::string_view text_gbk, std::string_view caption_gbk, unsigned flags = MB_OK);

// The button a person gets by pressing Enter: the first button, or the second/third with
// MB_DEFBUTTON2/3.
int DefaultAnswer(unsigned flags);

// Replaces the host's box with `handler` (an empty function restores the host's box). Returns
// the previous handler.
using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Every box shown in a headless run without a handler.
const std::vector<MessageBoxRecord>& HeadlessMessageBoxes();

// While alive, answers every box from a queue of scripted answers (the default answer when the
// queue is empty) and records it. Restores the previous handler on destruction.
class ScriptedMessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxRecord>& Records() const { return records_; }

 private:
  std::vector<int> answers_;
  std::vector<MessageBoxRecord> records_;
  MessageBoxHandler previous_;
};

}  // namespace yilan::host
