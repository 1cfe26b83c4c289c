// Resources by number: strings, menus, dialog templates, bitmaps, icons and cursors. Unknown
// numbers give empty / none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/dialog_template.h"
#include "base/menu_template.h"
#include "host/geometry.h"

namespace yilan::host {

// The string, or none when there is no string with that number (an existing string may be
// empty or blank).
std::optional<std::string> FindString(unsigned id);
// UTF-8; empty when unknown.
std::string LoadString(unsigned id);
// GBK; empty when unknown.
std::string LoadStringGbk(unsigned id);

const base::MenuTemplate* LoadMenu(unsigned id);
const base::DialogTemplate* LoadDialog(unsigned id);

std::optional<Size> BitmapSize(unsigned id);
std::optional<Size> IconSize(unsigned id);
std::optional<Size> IconSize(std::string_view name);

}  // namespace yilan::host
