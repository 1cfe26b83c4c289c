// Scripted runs: reads a script of simple commands and plays them against the main frame from a
// timer, so that waits, modal dialogs and replies all run through the ordinary event loop. Keys
// and the mouse arrive as window-system input at the active page (or the frame), where a
// person's would.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/message_box.h"
#include "host/window.h"

namespace yilan::shell {

class CMainFrame;

class ScriptRunner : public host::Window {
 public:
  // `boxes` records and answers the message boxes (one is made when null).
  explicit ScriptRunner(CMainFrame& frame,
                        std::unique_ptr<host::ScriptedMessageBoxes> boxes = nullptr);
  ~ScriptRunner() override;

  // Parses the script; false with `error` naming the line when a line is not understood.
  bool Load(const std::string& path, std::string& error);
  // Starts playing: runs the first lines at once (so dialog answers are queued before the
  // first dialog opens), then continues from a 10 ms timer.
  bool Start();

  // Writes the dump JSON; false when the file cannot be written.
  bool Dump(const std::string& path);

  // The commands a script may use, each as "name pattern" (for usage texts and tests).
  static std::vector<std::string> CommandPatterns();

  struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::string rest;  // the text after the command word, for `type` and texts
  };

  // What a command's handler asks of the runner after it ran.
  enum class Flow {
    kNext,      // go on with the next line now
    kWaitNext,  // go on with the next line after the wait the handler set
    kHold,      // stay on this line until its wait ends (replies)
    kStop,      // the script ended or failed
  };
  using Handler = Flow (ScriptRunner::*)(const Line&);
  struct Command {
    std::string_view name;
    // Argument words: a number where the word is X, Y, X1.., N, MS, ID, TYPE or WPARAM; a word
    // ending in "..." takes the rest of the line; one in brackets may be left out.
    std::string_view pattern;
    Handler handler;
  };

 protected:
  void OnTimer(unsigned id) override;

 private:
  static std::span<const Command> Commands();
  static const Command* Find(std::string_view name);

  void Step();
  // Where typed keys, characters and clicks go: the active page, else the frame.
  host::Window& InputTarget();
  Flow Fail(const Line& line, const std::string& message);
  Flow AfterInput();
  // Lines that look at the client (dump, export, shot) are the script's points. Recording, each
  // leaves a mark in the file; replaying, a point waits until the replay has brought everything
  // recorded before it (false: hold the line), and the replay brings nothing recorded after it
  // until the point has passed.
  bool AtScriptPoint(const Line& line);
  void PassScriptPoint();

  Flow Wait(const Line& line);
  Flow WaitReply(const Line& line);
  Flow WaitClose(const Line& line);
  Flow SendCommand(const Line& line);
  Flow Key(const Line& line);
  Flow Type(const Line& line);
  Flow Click(const Line& line);
  Flow DoubleClick(const Line& line);
  Flow Drag(const Line& line);
  Flow DialogLines(const Line& line);
  Flow Answer(const Line& line);
  Flow Message(const Line& line);
  Flow ShowPageLine(const Line& line);
  Flow Move(const Line& line);
  Flow Shot(const Line& line);
  Flow DumpLine(const Line& line);
  Flow ExportLine(const Line& line);
  Flow Quit(const Line& line);

  CMainFrame& frame_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  long long wait_until_ms_ = 0;
  long long deadline_ms_ = 0;
  bool waiting_reply_ = false;
  bool waiting_close_ = false;
  int consumed_closes_ = 0;
  uint32_t script_points_ = 0;       // passed so far
  long long point_stalled_ms_ = -1;  // since when the replay waits for the client at a point
  bool done_ = false;
  std::map<int, int> consumed_replies_;
  // Dialog lines queued for a dialog not yet open whose dialog has not run them yet.
  std::shared_ptr<int> queued_dialog_groups_ = std::make_shared<int>(0);
  size_t boxes_dumped_ = 0;
  std::unique_ptr<host::ScriptedMessageBoxes> boxes_;
  std::vector<std::unique_ptr<std::string>> message_texts_;  // lParam texts of `message` lines
};

// A key as scripts name it: "Enter", "F5", "A", "Delete", "Add", with modifiers before it
// ("Ctrl+Left", "Shift+Down", "Ctrl+Shift+Home"). False when a name is not known.
bool ParseScriptKey(std::string_view text, unsigned& vk, unsigned& modifiers);

}  // namespace yilan::shell
