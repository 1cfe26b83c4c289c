// The compiled-in resource tables. Looked up through host/resources.h; pages never read these
// tables directly.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/dialog_template.h"
#include "base/menu_template.h"

namespace yilan::resources {

struct StringEntry {
  unsigned id;
  std::string_view text;  // UTF-8
};

// An image as XPM text lines (palette, then pixels), which the host decodes.
struct ImageEntry {
  unsigned id;            // 0 for icons known only by name
  std::string_view name;  // icons named by text ("CODE"), else empty
  std::span<const char* const> xpm;
  int hot_x = 0;  // cursors: the hot spot
  int hot_y = 0;
};

// A key of the main frame's accelerator table: the key with exactly these modifiers held sends
// the command.
inline constexpr unsigned kAccelControl = 1;
inline constexpr unsigned kAccelAlt = 2;
inline constexpr unsigned kAccelShift = 4;
struct AcceleratorEntry {
  unsigned vk;
  unsigned modifiers;
  unsigned command;
};

std::span<const StringEntry> Strings();
const std::vector<base::MenuTemplate>& Menus();
// The main frame's accelerators (with main menu 2).
std::span<const AcceleratorEntry> Accelerators();
const std::vector<base::DialogTemplate>& Dialogs();
// The shell's own templates (shell_dialogs.cpp); Dialogs() includes them.
std::vector<base::DialogTemplate> ShellDialogs();
// The user tools' templates (tools_dialogs.cpp); Dialogs() includes them.
std::vector<base::DialogTemplate> ToolDialogs();
// The indicator parameter dialogs (indicator_dialogs.cpp); Dialogs() includes them.
std::vector<base::DialogTemplate> IndicatorDialogs();
std::span<const ImageEntry> Bitmaps();
std::span<const ImageEntry> Icons();
std::span<const ImageEntry> Cursors();

}  // namespace yilan::resources
