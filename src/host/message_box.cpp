/*
 * Routes every box through MessageBox: an installed handler answers first, a headless run logs the
 * box and answers with its default button, and otherwise a QMessageBox built from the flags runs
 * modally. The handler and the log are function-local statics shared by all callers.
 * ScriptedMessageBoxes installs a handler that captures this and, when destroyed, restores the
 * handler it replaced.
 */
#include "host/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/qt_bridge.h"

namespace yilan::host {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

std::vector<MessageBoxRecord>& HeadlessLog() {
  static std::vector<MessageBoxRecord> log;
  return log;
}

// Buttons in display order for the type nibble; any other type, MB_OK included, gives OK alone.
// DefaultAnswer indexes this order, so changing it changes which button MB_DEFBUTTON2/3 pick.
std::vector<int> ButtonsOf(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

const char* ButtonText(int id) {
  switch (id) {
    case IDOK:
      return "确定";
    case IDCANCEL:
      return "取消";
    case IDYES:
      return "是(&Y)";
    case IDNO:
      return "否(&N)";
    case IDRETRY:
      return "重试(&R)";
    default:
      return "确定";
  }
}

int ShowQtBox(const MessageBoxRecord& box) {
  QMessageBox mb;
  mb.setWindowTitle(QStringFromUtf8(box.caption));
  mb.setText(QStringFromUtf8(box.text));
  // The icon bits sit in 0xF0; any value there other than the four known ones shows no icon.
  switch (box.flags & 0xF0) {
    case MB_ICONERROR:
      mb.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      mb.setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      mb.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      mb.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  const std::vector<int> ids = ButtonsOf(box.flags);
  std::vector<QPushButton*> buttons;
  for (int id : ids) {
    const QMessageBox::ButtonRole role =
        id == IDCANCEL || id == IDNO ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    buttons.push_back(mb.addButton(QString::fromUtf8(ButtonText(id)), role));
  }
  const int def = DefaultAnswer(box.flags);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == def) mb.setDefaultButton(buttons[i]);
  }
  // Escape answers Cancel, or the only button of an OK box.
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == IDCANCEL || ids.size() == 1) mb.setEscapeButton(buttons[i]);
  }
  mb.exec();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (mb.clickedButton() == buttons[i]) return ids[i];
  }
  // The box closed without a button: an OK-only box answers IDOK and any other IDCANCEL, even a
  // Yes/No box that has no Cancel button.
  return ids.size() == 1 ? IDOK : IDCANCEL;
}

}  // namespace

int DefaultAnswer(unsigned flags) {
  const std::vector<int> ids = ButtonsOf(flags);
  size_t index = 0;
  // MB_DEFBUTTON3 wins when both bits are set, and the index is clamped to the last button:
  // MB_YESNO with MB_DEFBUTTON3 asks for index 2 of two buttons and gets IDNO.
  if (flags & MB_DEFBUTTON2) index = 1;
  if (flags & MB_DEFBUTTON3) index = 2;
  return ids[std::min(index, ids.size() - 1)];
}

int MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  MessageBoxRecord box{std::string(text), std::string(caption), flags, 0};
  if (Handler()) {
    // Copied: the handler may replace itself while it runs.
    MessageBoxHandler handler = Handler();
    return handler(box);
  }
  if (Application::IsHeadless()) {
    // Only this path fills the answer into the stored record, and the box never blocks.
    box.answer = DefaultAnswer(flags);
    HeadlessLog().push_back(box);
    return box.answer;
  }
  return ShowQtBox(box);
}

int MessageBoxGbk(std::string_view text_gbk, std::string_view caption_gbk, unsigned flags) {
  return MessageBox(base::GbkToUtf8(text_gbk), base::GbkToUtf8(caption_gbk), flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

const std::vector<MessageBoxRecord>& HeadlessMessageBoxes() {
  return HeadlessLog();
}

ScriptedMessageBoxes::ScriptedMessageBoxes() {
  // Answers come off the front of the queue: QueueAnswer(IDNO) then QueueAnswer(IDYES) answers the
  // next two boxes No, then Yes, and later boxes by default.
  previous_ = SetMessageBoxHandler([this](const MessageBoxRecord& box) {
    MessageBoxRecord r = box;
    if (!answers_.empty()) {
      r.answer = answers_.front();
      answers_.erase(answers_.begin());
    } else {
      r.answer = DefaultAnswer(box.flags);
    }
    records_.push_back(r);
    return r.answer;
  });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  SetMessageBoxHandler(std::move(previous_));
}

}  // namespace yilan::host
