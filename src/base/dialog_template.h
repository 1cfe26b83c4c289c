// Dialog templates as data: the dialog's number, caption, size and font, and its controls with
// their ids, kinds, texts, rectangles and styles. Sizes and positions are in dialog units (a
// quarter of the dialog font's mean character width horizontally, an eighth of its height
// vertically), as the system's dialogs are described.
#pragma once

#include <string>
#include <vector>

namespace yilan::base {

enum class ControlKind {
  kStatic,
  kEdit,
  kPasswordEdit,
  kMultilineEdit,
  kButton,
  kDefaultButton,
  kCheck,
  kRadio,
  kGroup,
  kComboList,      // drop-down list: choose only
  kComboEditable,  // drop-down with an edit field
  kListBox,
  kListView,  // report-style list with columns
  kTabs,      // property pages: `text` holds the page captions separated by '|'
};

// Control style bits.
constexpr unsigned CS_HIDDEN = 0x0001;       // created invisible
constexpr unsigned CS_DISABLED = 0x0002;     // created disabled
constexpr unsigned CS_READONLY = 0x0004;     // edits: no typing
constexpr unsigned CS_SORTED = 0x0008;       // list and combo boxes keep their items sorted
constexpr unsigned CS_CHECKED = 0x0010;      // check and radio buttons start checked
constexpr unsigned CS_GROUP = 0x0020;        // starts a new group of radio buttons
constexpr unsigned CS_NUMBER = 0x0040;       // edits: digits only
constexpr unsigned CS_CENTER = 0x0080;       // statics: centred text
constexpr unsigned CS_RIGHT = 0x0100;        // statics: right-aligned text
constexpr unsigned CS_AUTOHSCROLL = 0x0200;  // edits: scroll horizontally (the Qt edit always does)
constexpr unsigned CS_MULTISELECT = 0x0400;  // list boxes and list views
constexpr unsigned CS_OWNERDRAW = 0x0800;    // combo boxes: the dialog draws the entries

constexpr int IDC_STATIC = -1;

struct ControlTemplate {
  int id = IDC_STATIC;
  ControlKind kind = ControlKind::kStatic;
  std::string text;                  // UTF-8
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  unsigned style = 0;
  int page = 0;   // 0 on the dialog; n: on page n (1-based) of the dialog's kTabs control
  int limit = 0;  // edits: maximum characters, 0 = none
};

struct DialogTemplate {
  unsigned id = 0;
  std::string caption;  // UTF-8
  int cx = 0, cy = 0;   // dialog units
  std::string font_face = "宋体";
  int font_points = 9;
  std::vector<ControlTemplate> controls;
};

}  // namespace yilan::base
