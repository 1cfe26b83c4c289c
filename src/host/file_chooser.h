// Asking the user for a file to open (certificates to import). Tests and headless runs answer
// through a handler instead of a window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace yilan::host {

// The chosen file's path (UTF-8), empty when cancelled. Headless without a handler: empty.
std::string ChooseFile(std::string_view title);

// The path (UTF-8) to save a file under, empty when cancelled; `suggestion` is the name offered.
// The same handler answers it. Headless without a handler: empty.
std::string ChooseSaveFile(std::string_view title, std::string_view suggestion);

// Replaces the host's chooser (an empty function restores it); returns the previous handler.
using FileChooserHandler = std::function<std::string(std::string_view title)>;
FileChooserHandler SetFileChooserHandler(FileChooserHandler handler);

}  // namespace yilan::host
