// Addresses of information documents: how a link's or a form's address is resolved against the
// current one, and the bounded back list the viewer keeps.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::info {

inline constexpr std::string_view kHomeAddress = "HOME";
// Entries beyond this drop the oldest.
inline constexpr size_t kHtmlHistoryMax = 64;

// `address` as the viewer loads it from `current`: a scheme written before "//" must be
// "file:" (the default); "|" becomes ":" and "/" becomes "\"; an address that is not absolute
// (no leading "\" and no drive) is put after the folder part of `current`. None for another
// scheme or an empty address. "HOME" stays "HOME".
std::optional<std::string> ResolveInfoAddress(std::string_view current, std::string_view address);

class HtmlHistory {
 public:
  // Appends `address` unless it equals the last entry.
  void Push(std::string address);
  // The last entry, taken off the list; none when empty.
  std::optional<std::string> Pop();
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace yilan::info
