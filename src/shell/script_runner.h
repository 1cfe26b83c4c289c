// Scripted runs: reads a script of simple commands and plays them against the main frame from a
// timer, so that waits, modal dialogs and replies all run through the ordinary event loop.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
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

 protected:
  void OnTimer(unsigned id) override;

 private:
  struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::string rest;  // the text after the command word, for `type`
  };
  // Runs lines until one must wait; returns false when the script ended or failed.
  void Step();
  // Where typed keys and characters go: the active page, else the frame.
  host::Window& KeyTarget();
  std::string PagesJson() const;
  void Fail(const Line& line, const std::string& message);
  bool RunLine(const Line& line);

  CMainFrame& frame_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  long long wait_until_ms_ = 0;
  long long deadline_ms_ = 0;
  bool waiting_reply_ = false;
  bool waiting_close_ = false;
  int consumed_closes_ = 0;
  bool done_ = false;
  std::map<int, int> consumed_replies_;
  // Dialog lines queued for a dialog not yet open whose dialog has not run them yet.
  std::shared_ptr<int> queued_dialog_groups_ = std::make_shared<int>(0);
  size_t boxes_dumped_ = 0;
  std::unique_ptr<host::ScriptedMessageBoxes> boxes_;
  std::vector<std::unique_ptr<std::string>> message_texts_;  // lParam texts of `message` lines
};

}  // namespace yilan::shell
