// The compiled-in resource tables. Looked up through host/resources.h; pages never read these
// tables directly.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "host/dialog_template.h"
#include "host/menu_template.h"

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

std::span<const StringEntry> Strings();
const std::vector<host::MenuTemplate>& Menus();
const std::vector<host::DialogTemplate>& Dialogs();
// The shell's own templates (shell_dialogs.cpp); Dialogs() includes them.
std::vector<host::DialogTemplate> ShellDialogs();
// The user tools' templates (tools_dialogs.cpp); Dialogs() includes them.
std::vector<host::DialogTemplate> ToolDialogs();
std::span<const ImageEntry> Bitmaps();
std::span<const ImageEntry> Icons();
std::span<const ImageEntry> Cursors();

}  // namespace yilan::resources
