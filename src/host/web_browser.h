// Opening a web address in the system's default web browser.
#pragma once

#include <functional>
#include <string_view>

namespace yilan::host {

// Opens `utf8_url` in the default browser; false when the desktop cannot. With a handler
// installed (headless runs, tests) the handler is called instead and answers.
bool OpenWebAddress(std::string_view utf8_url);

using WebAddressHandler = std::function<bool(std::string_view utf8_url)>;
// Installs a handler (an empty function restores the browser); returns the previous one.
WebAddressHandler SetWebAddressHandler(WebAddressHandler handler);

}  // namespace yilan::host
