/*
 * Turns a link's or form's address into the path the viewer loads, and keeps the back list as a
 * capped stack.
 */
#include "info/html_address.h"

#include <algorithm>

namespace yilan::info {

std::optional<std::string> ResolveInfoAddress(std::string_view current, std::string_view address) {
  std::string rest(address);
  std::string scheme = "file:";
  if (const size_t at = rest.find("//"); at != std::string::npos) {
    scheme = rest.substr(0, at);
    rest = rest.substr(at + 2);
    for (char& c : scheme) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  // The scheme is the lowered text before the first "//"; only "file:" passes, and an address
  // without "//" counts as one.
  if (scheme != "file:" || rest.empty()) return std::nullopt;
  std::replace(rest.begin(), rest.end(), '|', ':');
  std::replace(rest.begin(), rest.end(), '/', '\\');
  if (rest == kHomeAddress) return rest;
  // With current "C:\docs\a.htm", "b/c.htm" becomes "C:\docs\b\c.htm"; a current without a
  // backslash leaves it as is.
  const bool absolute = rest.front() == '\\' || (rest.size() >= 2 && rest[1] == ':');
  if (!absolute && current != kHomeAddress) {
    const size_t slash = current.find_last_of('\\');
    if (slash != std::string_view::npos) rest = std::string(current.substr(0, slash + 1)) + rest;
  }
  return rest;
}

void HtmlHistory::Push(std::string address) {
  if (!entries_.empty() && entries_.back() == address) return;
  // At the cap the oldest entry goes first.
  if (entries_.size() >= kHtmlHistoryMax) entries_.erase(entries_.begin());
  entries_.push_back(std::move(address));
}

std::optional<std::string> HtmlHistory::Pop() {
  if (entries_.empty()) return std::nullopt;
  std::string last = std::move(entries_.back());
  entries_.pop_back();
  return last;
}

}  // namespace yilan::info
