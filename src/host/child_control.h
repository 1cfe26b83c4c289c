// Standard controls placed on a window: edit boxes, buttons, check boxes, radio buttons and
// lists. A button press reaches the parent as WM_COMMAND with the control's id and code 0;
// check boxes and radio buttons keep their own state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/font.h"
#include "host/geometry.h"

namespace yilan::host {

class Window;

enum class ControlKind {
  kEdit,           // one line, scrolling horizontally
  kPassword,       // one line, its text hidden
  kMultiLineEdit,  // scrolling vertically
  kButton,
  kCheckBox,
  kRadioButton,  // `group_start` begins a new group of radio buttons
  kDropDownList,
  kListBox,
};

class ChildControl {
 public:
  // A visible control on `parent` (which must be created and outlive it), in `font`.
  ChildControl(Window& parent, ControlKind kind, unsigned id, const Font& font,
               bool group_start = false);
  ~ChildControl();
  ChildControl(const ChildControl&) = delete;
  ChildControl& operator=(const ChildControl&) = delete;

  unsigned id() const { return id_; }
  ControlKind kind() const { return kind_; }
  // Places the control in the parent's client coordinates; a no-op when the rect is unchanged.
  void Move(const Rect& rect);
  const Rect& rect() const { return rect_; }
  void Show(bool show);
  void SetTextGbk(std::string_view gbk);
  std::string TextGbk() const;
  void SetChecked(bool checked);
  bool Checked() const;
  // Lists only.
  void AddItemGbk(std::string_view gbk);
  void SetSelection(int index);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  ControlKind kind_;
  unsigned id_;
  Rect rect_;
};

}  // namespace yilan::host
